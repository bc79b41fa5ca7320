// The little of SVG that the brand mark is written in. Pure; any thread.
//
// Anything malformed or unsupported gives nothing: there are no partial results.
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace qlm::SVGPathData {

// A command letter or a number.
using Token = std::variant<char, double>;

[[nodiscard]] std::optional<std::vector<Token>> tokens(std::string_view data);
// Reads the commands M, L, H, V, C, S, Q and Z, absolute and relative.
[[nodiscard]] std::optional<QPainterPath> path(std::string_view data);
[[nodiscard]] std::optional<QRectF> viewBox(std::string_view svg);

// What stands between the name and the closing bracket of each such start tag.
[[nodiscard]] std::vector<std::string_view> startTags(std::string_view svg, std::string_view name);
// The value of an attribute that is written after a space and in double quotes.
[[nodiscard]] std::optional<std::string_view> attribute(std::string_view tag, std::string_view name);

}  // namespace qlm::SVGPathData
