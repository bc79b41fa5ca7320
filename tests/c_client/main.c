/* Shows that plain C, the one header and the shared library are enough to use the engine, without a
 * display: stores a song, hears of it, and reads it from a second core. It has no protobuf library,
 * so its few messages are spelt out as bytes. */
#define _GNU_SOURCE

#include <ftw.h>
#include <semaphore.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "core/include/quillmere.h"

/* Request { upsert_song { song { id: 42 title: "Abide" } } } */
static const uint8_t store_song[] = {0x62, 11, 0x0a, 9, 0x08, 42, 0x12, 5, 'A', 'b', 'i', 'd', 'e'};
/* Request { get_song { song: 42 } } */
static const uint8_t read_song[] = {0x5a, 2, 0x08, 42};
/* Response { status: QLM_OK }, with which an answer begins when its seq is 0. */
static const uint8_t status_ok[] = {0x10, 1};
/* Event { library_changed { kind: KIND_SONG ids: 42 } } */
static const uint8_t song_changed[] = {0x62, 5, 0x08, 1, 0x12, 1, 42};

enum { patience_seconds = 20, open_folders = 8 };

static void require(int holds, const char* what) {
  if (holds) return;
  fprintf(stderr, "could not %s: %s\n", what, qlm_last_error());
  exit(EXIT_FAILURE);
}

static void on_event(void* heard, QlmBuf event) {
  if (memmem(event.data, event.len, song_changed, sizeof song_changed)) sem_post(heard);
}

static QlmCore* open_core(void) {
  QlmCore* core = qlm_core_create_in("Library", "libraries", QLM_ABI_VERSION);
  require(core != NULL, "create a core");
  return core;
}

static QlmBuf ask(QlmCore* core, const uint8_t* request, size_t size) {
  QlmBuf answer;
  require(qlm_core_call(core, request, size, &answer) == QLM_OK, "call");
  require(answer.len >= sizeof status_ok && memcmp(answer.data, status_ok, sizeof status_ok) == 0,
          "get an answer");
  return answer;
}

static void store_and_hear(void) {
  QlmCore* core = open_core();
  sem_t heard;
  sem_init(&heard, 0, 0);
  uint64_t subscription = 0;
  require(qlm_core_subscribe(core, on_event, &heard, &subscription) == QLM_OK, "subscribe");

  qlm_buf_release(core, ask(core, store_song, sizeof store_song));
  const struct timespec deadline = {.tv_sec = time(NULL) + patience_seconds};
  require(sem_timedwait(&heard, &deadline) == 0, "hear LibraryChanged");

  qlm_core_unsubscribe(core, subscription);
  qlm_core_destroy(core);
}

static void read_back(void) {
  QlmCore* core = open_core();
  const QlmBuf song = ask(core, read_song, sizeof read_song);
  require(memmem(song.data, song.len, "Abide", strlen("Abide")) != NULL, "read the song");
  qlm_buf_release(core, song);
  qlm_core_destroy(core);
}

static int remove_entry(const char* path, const struct stat* status, int type, struct FTW* place) {
  return remove(path);
}

int main(void) {
  char folder[] = P_tmpdir "/quillmere-test-XXXXXX";
  require(mkdtemp(folder) && chdir(folder) == 0, "make a folder");
  require(qlm_abi_version() == QLM_ABI_VERSION, "agree on the interface");
  store_and_hear();
  read_back();
  return nftw(folder, remove_entry, open_folders, FTW_DEPTH | FTW_PHYS);
}
