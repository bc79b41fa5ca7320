#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <thread>

#include "app/kit/theme/paint.h"

namespace qlm::ui {
namespace {

struct Case {
  const char* name;
  TextRuns runs;
  TextStyle style;
  int width = 240;
};

QImage drawn(const Case& shown) {
  QImage image(260, 80, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  drawText(painter, {6, 4, shown.width, 72}, shown.runs, shown.style);
  return image;
}

// Off the main thread nothing is kept, so each is laid out and shaped afresh there.
QImage drawnAfresh(const Case& shown) {
  QImage image;
  std::thread([&] { image = drawn(shown); }).join();
  return image;
}

// Words are laid out once and drawn again from what was kept: they must come out as words shaped
// afresh do, and new words or a new width must never bring back what was drawn before.
TEST(DrawnText, WhatIsKeptDrawsAsShapingAfreshDoesAndNeverStandsInForOtherWords) {
  const TextStyle line{.font = {13}, .ink = Qt::white};
  const TextStyle tabular{.font = {11, Weight::bold, Design::tabular}, .ink = Qt::white};
  const TextStyle paragraph{.font = {12}, .ink = Qt::white, .align = Qt::AlignCenter, .lines = 3};
  const TextRuns label{{"1  ", Qt::gray, Weight::regular}, {"Verse 1", Qt::cyan}};
  const QString words = "Holy, holy, holy! Lord God Almighty! Early in the morning our song shall rise to Thee";
  const std::vector<Case> cases = {
      {"a line", {{"Amazing Grace"}}, line},
      {"another line in its place", {{"Amazing Grave"}}, line},
      {"a line cut short", {{words}}, line, 90},
      {"the same line cut elsewhere", {{words}}, line, 120},
      {"tabular figures", {{"On air · 10 of 12"}}, tabular},
      {"other tabular figures", {{"On air · 11 of 12"}}, tabular},
      {"runs of their own", label, line},
      {"runs with other words", {label[0], {"Verse 2", Qt::cyan}}, line},
      {"runs in other inks", {label[0], {"Verse 1", Qt::yellow}}, line},
      {"a paragraph that wraps and ends short", {{words}}, paragraph, 150},
      {"the paragraph wider", {{words}}, paragraph, 200},
  };
  for (const Case& shown : cases) {
    const QImage first = drawn(shown);
    EXPECT_EQ(first, drawnAfresh(shown)) << shown.name;
    EXPECT_EQ(drawn(shown), first) << shown.name << ", drawn again";
  }
  for (std::size_t index = 1; index < cases.size(); ++index) {
    EXPECT_NE(drawn(cases[index]), drawn(cases[index - 1])) << cases[index].name;
  }
}

}  // namespace
}  // namespace qlm::ui
