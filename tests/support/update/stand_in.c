/* A stand-in for a release's program, for the tests of the update hand-off. It lies at
 * RELEASE/bin/quillmere and reads what to do from RELEASE/share/quillmere/stand-in: "confirm" tells
 * a waiting hand-off that it started (as the real program does once its window is up), "crash" exits
 * at once, "hang" waits until it is killed. Every start appends the release's folder and what it did
 * to "ran" in the hand-off folder, which QLM_STAND_IN_HANDOFF names. */
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(void) {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  const char* handoff = getenv("QLM_STAND_IN_HANDOFF");
  if (length <= 0 || handoff == NULL) return 3;
  self[length] = '\0';
  /* RELEASE/bin/quillmere: cut twice. */
  for (int cut = 0; cut < 2; ++cut) {
    char* slash = strrchr(self, '/');
    if (slash == NULL) return 3;
    *slash = '\0';
  }
  char path[PATH_MAX + 64];
  snprintf(path, sizeof path, "%s/share/quillmere/stand-in", self);
  char behaviour[32] = "crash";
  FILE* file = fopen(path, "r");
  if (file != NULL) {
    if (fscanf(file, "%31s", behaviour) != 1) strcpy(behaviour, "crash");
    fclose(file);
  }
  snprintf(path, sizeof path, "%s/ran", handoff);
  file = fopen(path, "a");
  if (file != NULL) {
    fprintf(file, "%s %s\n", self, behaviour);
    fclose(file);
  }
  if (strcmp(behaviour, "confirm") == 0) {
    snprintf(path, sizeof path, "%s/expect", handoff);
    if (access(path, F_OK) == 0) {
      snprintf(path, sizeof path, "%s/launched", handoff);
      file = fopen(path, "w");
      if (file != NULL) fclose(file);
    }
    return 0;
  }
  if (strcmp(behaviour, "hang") == 0) {
    for (int i = 0; i < 1200; ++i) sleep(1);
    return 0;
  }
  return 1;
}
