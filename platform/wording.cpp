/*
 * Rewords a text in two passes: runs of modifier symbols become spelled names first, then a table
 * of phrases is replaced one after another. The second pass also sees what the first wrote.
 */
#include "platform/wording.h"

#include <QRegularExpression>
#include <array>

namespace qlm {
namespace {

struct Wording {
  QStringView written;
  QStringView here;
};

// Applied in order, so a phrase comes before the shorter ones inside it.
constexpr auto phrases = std::to_array<Wording>({
    {u"Show in Finder", u"Show in Folder"},
    {u"the Finder", u"the file manager"},
    {u"Finder", u"the file manager"},
    {u"See Console", u"See the system log"},
    {u"Using This Mac", u"Using This Computer"},
    {u"This Mac", u"This computer"},
    {u"this Mac", u"this computer"},
    {u"The Mac app", u"The desktop app"},
    {u"a macOS prompt", u"a system prompt"},
    {u"macOS", u"The system"},
    {u"⌫", u"Backspace"},
});

// In the order in which a caption lists them here.
constexpr auto modifiers = std::to_array<Wording>({
    {u"⌘", u"Ctrl"},
    {u"⌃", u"Super"},
    {u"⌥", u"Alt"},
    {u"⇧", u"Shift"},
});

// The table's order decides, not that of the symbols: "⇧⌘" gives "Ctrl+Shift". With a key after
// it, the empty last name makes the joined text end in a plus, "Ctrl+Shift+".
QString spelledModifiers(const QString& symbols, bool keyFollows) {
  QStringList names;
  for (const auto& [symbol, name] : modifiers) {
    if (symbols.contains(symbol)) names << name.toString();
  }
  if (keyFollows) names << QString();
  return names.join('+');
}

}  // namespace

QString worded(QString written) {
  static const QRegularExpression modifierRun("[⌘⌃⌥⇧]+");
  // Each search starts over, since a replacement shifts the positions; the loop ends because the
  // names contain no symbols.
  for (auto run = modifierRun.match(written); run.hasMatch(); run = modifierRun.match(written)) {
    const bool keyFollows = run.capturedEnd() < written.size() && !written[run.capturedEnd()].isSpace();
    written.replace(run.capturedStart(), run.capturedLength(), spelledModifiers(run.captured(), keyFollows));
  }
  for (const auto& [phrase, here] : phrases) {
    written.replace(phrase.data(), phrase.size(), here.data(), here.size());
  }
  return written;
}

}  // namespace qlm
