/*
 * Checks the words and icons that stand for the ways a phone can connect, and the pixel layout of
 * drawn QR codes. Status messages are parsed from text and handed to RemoteLayerText, while
 * QRImage gets plain strings. In both, input that cannot be shown gives an empty result rather
 * than a placeholder.
 */
#include <gtest/gtest.h>

#include "models/phones/qr_image.h"
#include "models/phones/remote_layer_text.h"
#include "tests/support/engine/message_text.h"

namespace qlm {
namespace {

using qlm_test::message;

TEST(RemoteLayerText, WaysAndRowsLeaveOutWhatHasNoWords) {
  const auto bluetooth = RemoteLayerText::way(message<pb::ConnectedPhone>("layer: REMOTE_LAYER_BLUETOOTH slower: true"));
  ASSERT_TRUE(bluetooth);
  EXPECT_EQ(bluetooth->name, "Bluetooth");
  EXPECT_EQ(bluetooth->icon, "layer-bluetooth");
  EXPECT_EQ(bluetooth->text(), "Bluetooth · slower");
  // Being slower is not enough: without a layer there is no way to name.
  EXPECT_FALSE(RemoteLayerText::way(message<pb::ConnectedPhone>("slower: true")));
  EXPECT_FALSE(RemoteLayerText::name(pb::RemoteLayer(9)));
  EXPECT_FALSE(RemoteLayerText::stateText(pb::RemoteLayerState(7)));

  const auto status = message<pb::RemoteStatus>(R"(
      ways { layer: REMOTE_LAYER_SAME_NETWORK state: REMOTE_LAYER_STATE_READY }
      ways { layer: REMOTE_LAYER_INTERNET state: REMOTE_LAYER_STATE_NO_INTERNET }
      ways { layer: REMOTE_LAYER_BLUETOOTH }
      ways { state: REMOTE_LAYER_STATE_ON }
      ways { layer: REMOTE_LAYER_PHONE_HOTSPOT state: REMOTE_LAYER_STATE_ON })");
  // Five ways go in and three rows come out, because one has no state and another no layer. Ready
  // and on count as open while no internet does not, hence "2 of 3".
  const auto rows = RemoteLayerText::rows(status.ways());
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0], (WayRow{1, "Same network", "layer-same-network", "Ready", true}));
  EXPECT_EQ(rows[1], (WayRow{2, "Internet", "layer-internet", "No internet", false}));
  EXPECT_EQ(rows[2].name, "Phone's hotspot");
  EXPECT_EQ(RemoteLayerText::count(rows), "2 of 3");
  EXPECT_FALSE(RemoteLayerText::count({}));
}

TEST(QRImage, OnePixelAModuleInsideAWhiteQuietZone) {
  EXPECT_FALSE(QRImage::image("", QRImage::Correction::low, 4));
  // Too long for any QR code: at high correction the largest symbol holds 1273 bytes.
  EXPECT_FALSE(QRImage::image(QString(8000, 'x'), QRImage::Correction::high, 4));

  const auto one = QRImage::image("q", QRImage::Correction::low, 1);
  const auto four = QRImage::image("q", QRImage::Correction::low, 4);
  // A negative quiet zone is treated as zero.
  const auto none = QRImage::image("q", QRImage::Correction::low, -3);
  ASSERT_TRUE(one && four && none);
  EXPECT_EQ(none->width(), 21);  // the smallest symbol
  // Each unit of quiet zone adds a pixel on both sides, so the widths are 21, 23 and 29 for zones
  // of 0, 1 and 4.
  EXPECT_EQ(four->width(), one->width() + 6);
  EXPECT_EQ(none->width(), one->width() - 2);
  for (int i = 0; i < four->width(); ++i) {
    // Covers the top row, the left and right columns, and row 3, the last one before the symbol
    // starts at 4.
    for (const QPoint edge : {QPoint(i, 0), QPoint(0, i), QPoint(i, 3), QPoint(four->width() - 1, i)}) {
      ASSERT_EQ(qGray(four->pixel(edge)), 255) << edge.x() << "," << edge.y();
    }
  }
  // The finder pattern's corner starts right inside the quiet zone.
  EXPECT_EQ(qGray(four->pixel(4, 4)), 0);
  EXPECT_EQ(qGray(none->pixel(0, 0)), 0);

  EXPECT_EQ(QRImage::correction("Q"), QRImage::Correction::quartile);
  // Only the single capital letter is accepted.
  EXPECT_FALSE(QRImage::correction("q"));
  EXPECT_FALSE(QRImage::correction("LL"));
}

}  // namespace
}  // namespace qlm
