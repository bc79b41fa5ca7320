/*
 * Turns SVG path text into a QPainterPath in two passes. tokens splits the text into command
 * letters and numbers; path then takes as many numbers as each command needs and hands them to a
 * Pen, which holds the path so far and the last cubic control point. viewBox reads its four
 * numbers with the same tokens. startTags and attribute search the plain text and return views
 * into it, so the caller's text must outlive their results.
 */
#include "app/shell/launch/svg_path_data.h"

#include <fmt/format.h>

#include <charconv>
#include <span>

namespace qlm::SVGPathData {
namespace {

constexpr auto npos = std::string_view::npos;

bool isLower(char letter) { return letter >= 'a' && letter <= 'z'; }

char upper(char letter) { return isLower(letter) ? static_cast<char>(letter - 'a' + 'A') : letter; }

// E is left out because it marks an exponent. Other unsupported letters, such as A, pass here and
// are refused by numbersOf.
bool isCommand(char letter) { return upper(letter) >= 'A' && upper(letter) <= 'Z' && upper(letter) != 'E'; }

// Consumes the number at the front. A second point or a sign begins the next one.
std::optional<double> takeNumber(std::string_view& rest) {
  // The sign is taken by hand because from_chars does not accept a plus.
  const bool isNegative = rest.starts_with('-');
  if (isNegative || rest.starts_with('+')) rest.remove_prefix(1);
  // Refuses a second sign, and words such as "inf" that from_chars would read as numbers. So
  // "10-5" gives 10 and -5, and "1.5.5" gives 1.5 and 0.5.
  if (rest.find_first_of("0123456789.") != 0) return std::nullopt;
  double number = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
  if (error != std::errc()) return std::nullopt;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  return isNegative ? -number : number;
}

// Advances the caller's span past the numbers it takes. A count of zero succeeds with an empty
// list; a letter or the end before the count is reached fails.
std::optional<std::vector<double>> takeNumbers(std::span<const Token>& rest, std::size_t count) {
  std::vector<double> numbers;
  for (; numbers.size() < count; rest = rest.subspan(1)) {
    const double* number = rest.empty() ? nullptr : std::get_if<double>(&rest.front());
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  return numbers;
}

std::optional<std::size_t> numbersOf(char command) {
  switch (upper(command)) {
    case 'Z': return 0;
    case 'H':
    case 'V': return 1;
    case 'M':
    case 'L': return 2;
    case 'S':
    case 'Q': return 4;
    case 'C': return 6;
    default: return std::nullopt;
  }
}

// The command that further numbers repeat; none after a close.
char repeated(char command) {
  // Zero is a command that numbersOf refuses, so a number straight after a close makes the whole
  // path fail.
  if (upper(command) == 'Z') return 0;
  // Further pairs after a move are lines: "M0 0 10 0" moves to (0, 0) and draws to (10, 0).
  if (upper(command) == 'M') return isLower(command) ? 'l' : 'L';
  return command;
}

struct Pen {
  QPainterPath path;
  // The second control point of the last segment, if that was a cubic.
  std::optional<QPointF> lastControl;

  void draw(char command, const std::vector<double>& numbers) {
    const QPointF current = path.currentPosition();
    // Lower case counts from the current point. An empty path has its current point at zero, so a
    // leading "m" acts like "M".
    const QPointF origin = isLower(command) ? current : QPointF();
    const auto point = [&](std::size_t index) {
      return origin + QPointF(numbers[2 * index], numbers[2 * index + 1]);
    };
    // Each command clears the control point, and only C and S set it again. From (10, 0) with the
    // last control at (8, 4), S starts with (12, -4); after other commands it starts with the
    // current point.
    const QPointF reflected = 2 * current - std::exchange(lastControl, std::nullopt).value_or(current);
    switch (upper(command)) {
      case 'M': return path.moveTo(point(0));
      case 'L': return path.lineTo(point(0));
      case 'H': return path.lineTo(origin.x() + numbers[0], current.y());
      case 'V': return path.lineTo(current.x(), origin.y() + numbers[0]);
      case 'C': return path.cubicTo(point(0), lastControl.emplace(point(1)), point(2));
      case 'S': return path.cubicTo(reflected, lastControl.emplace(point(0)), point(1));
      case 'Q': return path.quadTo(point(0), point(1));
      default: return path.closeSubpath();
    }
  }
};

}  // namespace

std::optional<std::vector<Token>> tokens(std::string_view data) {
  std::vector<Token> found;
  for (std::size_t next; (next = data.find_first_not_of(" ,\n\t\r")) != npos;) {
    data.remove_prefix(next);
    if (isCommand(data.front())) {
      found.emplace_back(data.front());
      data.remove_prefix(1);
    } else if (const auto number = takeNumber(data)) {
      found.emplace_back(*number);
    } else {
      return std::nullopt;
    }
  }
  return found;
}

std::optional<QPainterPath> path(std::string_view data) {
  const auto all = tokens(data);
  if (!all || all->empty() || (all->front() != Token('M') && all->front() != Token('m'))) return std::nullopt;
  Pen pen;
  // SVG fills by the nonzero rule unless told otherwise, while QPainterPath starts with odd-even.
  pen.path.setFillRule(Qt::WindingFill);
  char command = 0;
  // Each round takes at least one token or fails, since the one command without numbers is never
  // repeated. That is why the loop ends.
  for (std::span<const Token> rest = *all; !rest.empty(); command = repeated(command)) {
    if (const char* letter = std::get_if<char>(&rest.front())) {
      command = *letter;
      rest = rest.subspan(1);
    }
    const auto numbers =
        numbersOf(command).and_then([&](std::size_t count) { return takeNumbers(rest, count); });
    if (!numbers) return std::nullopt;
    pen.draw(command, *numbers);
  }
  return pen.path;
}

std::optional<QRectF> viewBox(std::string_view svg) {
  const auto roots = startTags(svg, "svg");
  const auto all = roots.empty() ? std::nullopt : attribute(roots.front(), "viewBox").and_then(tokens);
  if (!all) return std::nullopt;
  std::span<const Token> rest = *all;
  const auto numbers = takeNumbers(rest, 4);
  if (!numbers || !rest.empty()) return std::nullopt;
  const QRectF box((*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]);
  // An empty box has no positive width or height, so a returned box can be divided by either.
  return box.isEmpty() ? std::nullopt : std::optional(box);
}

std::vector<std::string_view> startTags(std::string_view svg, std::string_view name) {
  const std::string opening = fmt::format("<{}", name);
  std::vector<std::string_view> tags;
  for (std::size_t start; (start = svg.find(opening)) != npos;) {
    svg.remove_prefix(start + opening.size());
    const auto end = svg.find('>');
    // A tag that is never closed ends the search; the tags found before it are kept.
    if (end == npos) break;
    // The view starts right after the name and so keeps the space before the first attribute,
    // which attribute looks for.
    tags.push_back(svg.substr(0, end));
    svg.remove_prefix(end);
  }
  return tags;
}

std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  // The leading space keeps a search for "d" from matching the end of "id".
  const std::string opening = fmt::format(" {}=\"", name);
  const auto start = tag.find(opening);
  if (start == npos) return std::nullopt;
  tag.remove_prefix(start + opening.size());
  const auto end = tag.find('"');
  return end == npos ? std::nullopt : std::optional(tag.substr(0, end));
}

}  // namespace qlm::SVGPathData
