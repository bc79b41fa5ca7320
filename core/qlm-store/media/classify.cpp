/*
 * Tells images, videos and sounds from other files and names their MIME type. The first bytes are
 * tried against the signatures in order, and the path's extension is asked only when none fits, so
 * content outweighs a wrong name. Both tables are constants, and nothing here opens the file.
 */
#include "core/qlm-store/media/classify.h"

#include <algorithm>
#include <string>

#include "core/qlm-base/text/text.h"

namespace qlm_store::media {
namespace {

using namespace std::string_view_literals;
using enum qlm_domain::MediaKind;

// A pattern with a zero byte needs the sv suffix, since a plain literal would end there: the
// second TIFF pattern would shrink to MM.
struct Signature {
  // A question mark stands for any byte.
  std::string_view pattern;
  Classification is;
};

// The first that fits decides.
constexpr Signature signatures[] = {
    {"\x89PNG\r\n\x1A\n", {Image, "image/png"}},
    {"\xFF\xD8\xFF", {Image, "image/jpeg"}},
    {"GIF87a", {Image, "image/gif"}},
    {"GIF89a", {Image, "image/gif"}},
    {"BM", {Image, "image/bmp"}},
    {"II*\0"sv, {Image, "image/tiff"}},
    {"MM\0*"sv, {Image, "image/tiff"}},
    {"fLaC", {Audio, "audio/flac"}},
    {"ID3", {Audio, "audio/mpeg"}},
    {"RIFF????AVI ", {Video, "video/x-msvideo"}},
    {"RIFF????WAVE", {Audio, "audio/wav"}},
    {"RIFF????WEBP", {Image, "image/webp"}},
    {"FORM????AIFF", {Audio, "audio/aiff"}},
    {"FORM????AIFC", {Audio, "audio/aiff"}},
    {"????ftypM4A ", {Audio, "audio/mp4"}},
    {"????ftypM4B ", {Audio, "audio/mp4"}},
    {"????ftypqt  ", {Video, "video/quicktime"}},
    {"????ftypheic", {Image, "image/heic"}},
    {"????ftypheix", {Image, "image/heic"}},
    {"????ftypheim", {Image, "image/heic"}},
    {"????ftypheis", {Image, "image/heic"}},
    {"????ftypmif1", {Image, "image/heic"}},
    {"????ftyp????", {Video, "video/mp4"}},
};

struct Extension {
  // In lower case and with its dot, because the lookup compares it with the lowered
  // path.extension().
  std::string_view text;
  Classification is;
};

// Matroska, Ogg and WMV have no signature above, so they are recognized by name alone.
constexpr Extension extensions[] = {
    {".png", {Image, "image/png"}},        {".jpg", {Image, "image/jpeg"}},
    {".jpeg", {Image, "image/jpeg"}},      {".gif", {Image, "image/gif"}},
    {".webp", {Image, "image/webp"}},      {".bmp", {Image, "image/bmp"}},
    {".tif", {Image, "image/tiff"}},       {".tiff", {Image, "image/tiff"}},
    {".heic", {Image, "image/heic"}},      {".mp4", {Video, "video/mp4"}},
    {".m4v", {Video, "video/x-m4v"}},      {".mov", {Video, "video/quicktime"}},
    {".mkv", {Video, "video/x-matroska"}}, {".webm", {Video, "video/webm"}},
    {".avi", {Video, "video/x-msvideo"}},  {".wmv", {Video, "video/x-ms-wmv"}},
    {".mpg", {Video, "video/mpeg"}},       {".mpeg", {Video, "video/mpeg"}},
    {".ogv", {Video, "video/ogg"}},        {".mp3", {Audio, "audio/mpeg"}},
    {".m4a", {Audio, "audio/mp4"}},        {".aac", {Audio, "audio/aac"}},
    {".wav", {Audio, "audio/wav"}},        {".aif", {Audio, "audio/aiff"}},
    {".aiff", {Audio, "audio/aiff"}},      {".flac", {Audio, "audio/flac"}},
    {".oga", {Audio, "audio/ogg"}},        {".ogg", {Audio, "audio/ogg"}},
    {".wma", {Audio, "audio/x-ms-wma"}},   {".mka", {Audio, "audio/x-matroska"}},
};

// The lengths must agree too, so a head shorter than the pattern does not fit, and an empty one
// fits none. Bytes after the pattern are ignored.
bool fits(std::string_view pattern, std::string_view head) {
  return std::ranges::equal(pattern, head.substr(0, pattern.size()),
                            [](char wanted, char found) { return wanted == '?' || wanted == found; });
}

}  // namespace

std::optional<Classification> classify(std::string_view head, const std::filesystem::path& path) {
  // The order decides where patterns overlap: the M4A brand gives audio because it stands before
  // the general ftyp pattern. A .m4v file with the brand M4V reaches that last pattern and becomes
  // video/mp4, not the video/x-m4v of its extension.
  for (const Signature& signature : signatures) {
    if (fits(signature.pattern, head)) return signature.is;
  }
  // photo.JPG is looked up as .jpg; a name without an extension gives an empty text, which no
  // entry has.
  const auto* known =
      std::ranges::find(extensions, qlm_base::to_ascii_lower(path.extension().native()), &Extension::text);
  return known == std::end(extensions) ? std::nullopt : std::optional(known->is);
}

}  // namespace qlm_store::media
