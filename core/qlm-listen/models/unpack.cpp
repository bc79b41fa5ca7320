// Takes the listed members out of a verified bzip2-compressed tar archive, side by side in the
// model folder. Only regular files whose path stays inside the archive are considered, and only
// the listed names are written.
#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <set>

#include "core/qlm-base/text/utf8.h"
#include "core/qlm-listen/models/steps.h"

namespace qlm_listen::models {
namespace {

// As the deleter of Reader it frees the libarchive handle on every return path of extract, so no
// branch there needs its own clean-up.
struct ArchiveCloser {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
using Reader = std::unique_ptr<archive, ArchiveCloser>;

// libarchive may have no message recorded and then gives null, so a fixed sentence stands in. Call
// this while the reader is still alive, because the message belongs to it.
std::string reader_error(archive* reader) {
  const char* text = archive_error_string(reader);
  return qlm_base::clean_utf8(text != nullptr ? text : "the archive could not be read");
}

// Whether a member path has a root, a drive prefix or a parent-folder step.
bool leaves_the_archive(std::string_view path) {
  if (path.starts_with('/') || path.starts_with('\\')) return true;
  // A colon in second place counts as a drive prefix, so a member called "a:b" is skipped as well.
  if (path.size() >= 2 && path[1] == ':') return true;
  std::size_t start = 0;
  // Each step between separators is compared whole, so "a..b" passes while "a/.." is caught: the
  // second round starts at 2 and reads "..". Once the last step is read, start becomes size + 1
  // and the loop ends, also for an empty path.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// The last non-empty step of a path other than "."; empty when there is none.
std::string_view last_name(std::string_view path) {
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  const std::size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name == "." ? std::string_view() : name;
}

// Writes the current member's data to out one chunk at a time. On an error or a cancel the partly
// written file is left under its temporary name.
Step copy_chunks(archive* reader, qlm_base::File& out, std::uint64_t& copied, const std::string& name,
                 const Context& context, const Entry& entry) {
  std::string buffer(chunk_bytes, '\0');
  for (;;) {
    if (context.cancelled()) return std::unexpected(JobError::cancelled());
    const la_ssize_t count = archive_read_data(reader, buffer.data(), buffer.size());
    // Any negative count ends the copy, warnings included, whereas extract accepts a warning on a
    // header.
    if (count < 0) return std::unexpected(JobError::unpack(entry.file, reader_error(reader)));
    if (count == 0) return {};
    try {
      out.write(std::string_view(buffer).substr(0, static_cast<std::size_t>(count)));
    } catch (const qlm_base::FileError& error) {
      return std::unexpected(io_err(name, error));
    }
    copied += static_cast<std::uint64_t>(count);
  }
}

}  // namespace

// Streams through the archive once and answers success only when each listed name was written. The
// source file is declared before the reader, so the descriptor is still open when the reader is
// freed.
Step extract(Context& context, const Entry& entry, const std::filesystem::path& archive_path) {
  const std::filesystem::path folder = model_dir(context.install_base, entry.model);
  std::optional<qlm_base::File> source;
  try {
    source = qlm_base::File::open(archive_path);
  } catch (const qlm_base::FileError& error) {
    return std::unexpected(io_err(entry.file, error));
  }
  const Reader reader(archive_read_new());
  if (!reader) return std::unexpected(JobError::unpack(entry.file, "the archive reader could not be made"));
  // Filter and format must be set before the open. With just these two turned on, other kinds of
  // archive are not recognised.
  archive_read_support_filter_bzip2(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_fd(reader.get(), source->descriptor(), archive_buffer_bytes) != ARCHIVE_OK) {
    return std::unexpected(JobError::unpack(entry.file, reader_error(reader.get())));
  }
  std::set<std::string, std::less<>> finished;
  for (;;) {
    archive_entry* item = nullptr;
    const int next = archive_read_next_header(reader.get(), &item);
    if (next == ARCHIVE_EOF) break;
    if (next != ARCHIVE_OK && next != ARCHIVE_WARN) {
      // A cancel is asked about first, so a read that fails after one is reported as cancelled and
      // not as a damaged archive.
      if (context.cancelled()) return std::unexpected(JobError::cancelled());
      return std::unexpected(JobError::unpack(entry.file, reader_error(reader.get())));
    }
    if (context.cancelled()) return std::unexpected(JobError::cancelled());
    // A skipped member needs no draining; the next header call passes over its data.
    if (archive_entry_filetype(item) != AE_IFREG) continue;
    const char* raw_path = archive_entry_pathname(item);
    if (raw_path == nullptr) continue;
    const std::string_view path = raw_path;
    if (leaves_the_archive(path)) continue;
    const std::string_view name = last_name(path);
    if (name.empty() || !qlm_base::is_valid_utf8(name)) continue;
    // The first member with a listed name wins. A later one with the same last name, perhaps from
    // another folder of the archive, is ignored.
    if (finished.contains(name) || std::ranges::find(entry.extract, name) == entry.extract.end()) continue;

    const std::string member(name);
    // The temporary file sits in the target folder, so the rename stays within one folder and the
    // final name appears only once the whole member is written.
    const std::filesystem::path temporary = folder / ("." + member + ".extracting");
    std::optional<qlm_base::File> out;
    try {
      out = qlm_base::File::create(temporary, 0666);
    } catch (const qlm_base::FileError& error) {
      return std::unexpected(io_err(member, error));
    }
    std::uint64_t copied = 0;
    if (auto copy = copy_chunks(reader.get(), *out, copied, member, context, entry); !copy) return copy;
    // Closes the file before it is renamed.
    out.reset();
    try {
      qlm_base::rename_over(temporary, folder / member);
    } catch (const qlm_base::FileError& error) {
      return std::unexpected(io_err(member, error));
    }
    finished.insert(member);
    // The set drops repeated names: a list of a, a, b is complete at two finished members, a count
    // the raw list size of three would never match. Stopping here saves decompressing the rest.
    if (finished.size() == std::set<std::string>(entry.extract.begin(), entry.extract.end()).size()) break;
  }
  // Members renamed before this failure stay in the folder.
  for (const std::string& member : entry.extract) {
    if (!finished.contains(member)) {
      return std::unexpected(JobError::unpack(entry.file, member + " is not in the archive"));
    }
  }
  return {};
}

}  // namespace qlm_listen::models
