/*
 * Pins down the byte layout behind the screen hash and the way an output id is taken from it, then
 * checks that two attached screens are told apart. The last test needs a desktop with exactly two
 * screens, the second starting at 1920 and 1080 pixels high.
 */
#include "platform/screens/screen_identity.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QScreen>

namespace qlm {
namespace {

TEST(ScreenIdentity, HashesAFixedLayoutOfBytes) {
  // After the tag and its zero byte come 16, 32, 0, then 597.4 rounded to 597 (0x255) and 335.6 to
  // 336 (0x150).
  const QByteArray input =
      QByteArray::fromHex("6d672e73637265656e2e763100 00000010 00000020 00000000 00000255 00000150 00");
  const ScreenFacts facts{16, 32, 0, 597.4, 335.6, false};
  const ScreenIdentity identity{.edidHash = screenHash(facts)};
  EXPECT_EQ(identity.hexHash(),
            QCryptographicHash::hash(input, QCryptographicHash::Sha256).toHex().toStdString());
  EXPECT_NE(screenHash(facts, "HDMI-2"), identity.edidHash);
  EXPECT_EQ(screenHash({.widthMm = -3, .heightMm = NAN}), screenHash({}));
}

TEST(ScreenIdentity, OutputIdIsTheHeadOfTheHashAndNeverZero) {
  EXPECT_EQ((ScreenIdentity{.edidHash = {1, 2, 3, 4, 5, 6, 7, 8, 9}}.outputID()), 0x0102030405060708U);
  EXPECT_EQ(ScreenIdentity{}.outputID(), 1U);
}

TEST(ScreenIdentity, TellsTwoNamelessScreensOfOneSizeApart) {
  const auto screens = ScreenIdentity::readAll();
  ASSERT_EQ(screens.size(), 2U);
  EXPECT_NE(screens[0].outputID(), screens[1].outputID());
  EXPECT_EQ(screens[0].positionX, 0);
  EXPECT_EQ(screens[1].positionX, 1920);
  EXPECT_EQ(screens[1].heightPixels, 1080U);
  EXPECT_EQ(ScreenIdentity::read(*screenOfDisplay(screens[1].displayID)), screens[1]);
}

}  // namespace
}  // namespace qlm
