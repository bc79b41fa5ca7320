/*
 * Runs Logos against a real index and real files in a temporary folder, so that rows and copies
 * can be made to disagree. The tests import small generated pictures, delete copies or alter rows
 * behind the store's back, and then check the listing, the drawn logo and the refusals.
 */
#include "core/qlm-store/logos/logos.h"

#include <gmock/gmock.h>

#include "core/qlm-base/image/encode.h"
#include "tests/support/temp_dir.h"

namespace qlm_store {
namespace {

using testing::ElementsAre;

class LogoStore : public testing::Test {
 protected:
  static std::string picture(std::uint32_t width) {
    return qlm_base::encode_png(qlm_base::Image::blank({width, 2}));
  }

  LogoItem import_file(const std::string& name, const std::string& bytes) {
    return logos.store(Logos::prepare(folder.write(name, bytes)).value());
  }

  // The order matters: logos keeps a reference to db, and the folder is destroyed last, after the
  // index is closed.
  qlm_test::TempDir folder;
  Library library = Library::open(folder / "Library", folder / "libraries");
  Db db = library.open_index();
  Logos logos{library, db};
};

TEST_F(LogoStore, ListsByRecentUseAndKeepsOneCopyOfTheSameBytes) {
  const LogoItem first = import_file("first.png", picture(3));
  const LogoItem cover = logos.seed_builtin();
  const LogoItem second = import_file("second.png", picture(4));
  EXPECT_EQ(cover.dimensions, (qlm_domain::Dimensions{1920, 1080}));
  EXPECT_THAT(logos.list(), ElementsAre(second, first, cover));

  std::filesystem::remove(logos.path_of(first));
  EXPECT_EQ(import_file("again.png", picture(3)), first);
  EXPECT_EQ(qlm_base::read_file(logos.path_of(first)), picture(3));
  // This raises the cover's used_seq to 4, above first at 3 and second at 2, yet it still comes
  // last.
  logos.mark_used(cover.id);
  EXPECT_THAT(logos.list(), ElementsAre(first, second, cover));
}

TEST_F(LogoStore, FallsBackToTheCoverAndRestoresIt) {
  const LogoItem cover = logos.seed_builtin();
  const LogoItem own = import_file("own.png", picture(3));
  EXPECT_EQ(logos.drawn_logo(own.id), own);
  // The cover's copy goes too, so drawing has to recreate the folder as well.
  std::filesystem::remove_all(logos.path_of(own).parent_path());
  EXPECT_EQ(logos.drawn_logo(own.id), cover);
  EXPECT_EQ(std::filesystem::file_size(logos.path_of(cover)), cover.size);
}

TEST_F(LogoStore, AnEarlierBuildsCoverBecomesAnOrdinaryLogo) {
  const LogoItem old_cover = import_file("old.png", picture(3));
  db.execute("UPDATE logos SET builtin = 1");
  const LogoItem cover = logos.seed_builtin();
  EXPECT_EQ(logos.seed_builtin(), cover);
  EXPECT_THAT(logos.list(), ElementsAre(old_cover, cover));
}

TEST_F(LogoStore, RefusesWhatIsNotAWholePicture) {
  const auto reason = [&](const std::string& name, const std::string& bytes) {
    return Logos::prepare(folder.write(name, bytes)).error().reason;
  };
  EXPECT_EQ(reason("notes.txt", "hello"), "it is not an image this build can read");
  // The ftyp at byte 4 outweighs the .png name. The empty song below has no bytes to match, so its
  // extension decides.
  EXPECT_EQ(reason("disguised.png", "....ftypisom"), "it is Video and a logo must be an image");
  EXPECT_EQ(reason("song.MP3", ""), "it is Audio and a logo must be an image");
  // Forty bytes keep the PNG signature, so the refusal comes from the decoder.
  EXPECT_THAT(reason("cut.png", picture(3).substr(0, 40)),
              testing::StartsWith("it does not decode as an image: "));
  EXPECT_THROW((void)Logos::prepare(folder / "absent.png"), StoreError);
}

}  // namespace
}  // namespace qlm_store
