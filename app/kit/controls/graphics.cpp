/*
 * Builds display-only views from a Canvas, which calls a drawing function at paint time, or from
 * plain elements and text styled by modifiers. Icons, pictures, the progress bar and the audio
 * placeholder go through drawn(), which copies each new value into a State that the paint function
 * reads. Badges and the audio placeholder also exist as plain painter functions, for callers that
 * have a painter and no view.
 */
#include "app/kit/controls/graphics.h"

#include "app/kit/controls/spinner_drawing.h"
namespace qlm::ui {
namespace {

class Canvas final : public Element {
 public:
  using Draw = std::function<void(QPainter&, const Element&)>;

  explicit Canvas(Draw draw, QSize natural = {0, 0}) : draw_(std::move(draw)), natural_(natural) {
    role = QAccessible::Graphic;
  }

  // The natural size covers the content alone, so margins are added here: 16 by 16 with margins of
  // 4 all round asks for 24 by 24.
  QSize sizeHint() const override { return natural_.grownBy(contentsMargins()); }
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  void paintContent(QPainter& painter) override { draw_(painter, *this); }

  Draw draw_;
  QSize natural_;
};

// Draws from a copy of the value, so that a view on its way out never reads its model.
template <class T, class Draw>
View drawn(Value<T> value, QSize natural, Draw draw) {
  // Both lambdas capture this State, so what the setter writes is what the next paint reads.
  const State<T> shown;
  return make<Canvas>([shown, draw](QPainter& painter, const Element& self) { draw(painter, self, shown()); },
                      natural)
      .set(std::move(value), [shown](Element&, T current) { shown.set(std::move(current)); });
}

}  // namespace

View canvas(Drawing draw) {
  return make<Canvas>([draw = std::move(draw)](QPainter& painter, const Element& self) {
    draw(painter, self.contentsRect());
  });
}

View icon(Value<QString> name, qreal size) {
  const int side = iconSide(size);
  return drawn(std::move(name), {side, side},
               [size](QPainter& painter, const Element& self, const QString& shown) {
                 drawIcon(painter, self.contentsRect(), shown, self.ink(), size);
               });
}

View picture(Value<QImage> image, Fit fit) {
  // Comparing two images would compare every pixel.
  struct Shown {
    QImage image;
    // Copies of one QImage share a key until one is modified. Images built separately count as
    // different even when their pixels match.
    bool operator==(const Shown& other) const { return image.cacheKey() == other.image.cacheKey(); }
  };
  // A picture here is often a live one, new at every frame of an output or at every slide; the
  // shared cache would keep each until it filled, so the view keeps only the one it shows.
  const auto pictures = std::make_shared<OwnPictures>();
  // Wrapping the getter makes the binding compare Shown values rather than images. The paint
  // function holds the shared pointer, so the store of pictures lives as long as the view.
  return drawn(Value<Shown>([image = std::move(image)] { return Shown{image()}; }), {0, 0},
               [fit, pictures](QPainter& painter, const Element& self, const Shown& shown) {
                 pictures->draw(painter, self.contentsRect(), shown.image, fit, self.shape.radius);
                 pictures->sweep();
               });
}

View dot(Value<QColor> colour, int diameter) {
  return View(new Element).size(diameter).radius(capsule).fill(std::move(colour));
}

View songCautionDot() {
  return dot(tokens::pageCaution, 7).role(QAccessible::Indicator).label("CCLI number missing");
}

Text badge(Value<QString> word, const BadgeStyle& style) {
  return text(std::move(word))
      .font(style.font)
      .centered()
      .rigid()
      .padding(style.padding)
      .ink(style.ink)
      .fill(style.fill)
      .border(style.border)
      .radius(style.radius);
}

QSize badgeSize(const QString& word, const BadgeStyle& style) {
  return QSize(textWidth(word, style.font), lineHeight(style.font)).grownBy(style.padding);
}

// The ground fills the whole rectangle and the word is centred in it, so the padding comes out
// right only when the rectangle was measured by badgeSize with the same style.
void drawBadge(QPainter& painter, const QRect& rect, const QString& word, const BadgeStyle& style) {
  drawSurface(painter, rect, {.fill = style.fill, .border = style.border, .radius = style.radius});
  drawText(painter, rect, word, {.font = style.font, .ink = style.ink, .align = Qt::AlignCenter});
}

Text keycap(Value<QString> caption) { return badge(std::move(caption), keycapStyle).minWidth(18); }

View progressBar(Value<double> fraction) {
  const auto draw = [](QPainter& painter, const Element& self, double done) {
    QRectF bar = self.contentsRect();
    // Never narrower than high, so that the capsule ends stay round: a bar 100 by 4 at 0.01 draws
    // 4 wide, not 1. Anything above 1 fills the bar; zero, a negative or not a number gives width
    // 0.
    bar.setWidth(done > 0 ? std::max(bar.height(), bar.width() * std::min(done, 1.0)) : 0);
    drawSurface(painter, bar, {.fill = self.ink(), .radius = capsule});
  };
  // The fraction is copied, not moved, because the spoken value at the end of the chain reads it
  // too.
  return drawn(fraction, {0, 4}, draw)
      .expandX()
      .radius(capsule)
      .fill(tokens::surfaceTransportTrack)
      .ink(tokens::accentBlue)
      .role(QAccessible::ProgressBar)
      .value([fraction] { return QString::number(fraction() * 100, 'f', 0) + '%'; });
}

void drawSpinner(QPainter& painter, const QRect& rect) {
  constexpr int spokes = 8;
  // The step comes from the clock alone, so nothing is kept between paints.
  const auto turn = static_cast<std::int64_t>(mainScheduler().now() / spinnerInterval);
  // At width 14 the reach is 6 and the pen 1.67 wide; its round cap adds 0.83, so a spoke ends at
  // 6.83, within the half width of 7.
  const qreal reach = rect.width() / 2.0 - 1;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(QRectF(rect).center());
  for (int spoke = 0; spoke < spokes; ++spoke) {
    // Age 0 is the brightest spoke. At turn 10 that is spoke 2, spoke 1 has age 1 and spoke 3 age
    // 7, with opacity falling from 0.8 to about 0.2. Adding the spoke count keeps the remainder
    // from going negative.
    const auto age = static_cast<int>((turn + spokes - spoke) % spokes);
    painter.setPen(QPen(white(0.8 - 0.085 * age), reach / 3.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, -reach * 0.52), QPointF(0, -reach));
    painter.rotate(360.0 / spokes);
  }
  painter.restore();
}

View spinner(int diameter) {
  const View view = canvas(drawSpinner);
  // The drawing changes with the clock, not with a bound value, so a timer at the same interval
  // asks for each repaint.
  return view.size(diameter).role(QAccessible::ProgressBar).every(spinnerInterval, [view] {
    view->update();
  });
}

View audioPlaceholder(Value<QString> duration) {
  const auto draw = [](QPainter& painter, const Element& self, const QString& shown) {
    drawAudioPlaceholder(painter, self.rect(), shown, self.shape.radius);
  };
  return drawn(duration, {0, 0}, draw).expand().id("audio-placeholder").label([duration] {
    return duration().isEmpty() ? QString("Audio") : "Audio, " + duration();
  });
}

void drawAudioPlaceholder(QPainter& painter, const QRect& rect, const QString& duration, qreal radius) {
  constexpr int narrowestWithBadge = 72;
  constexpr BadgeStyle style{.font = {.size = 9.5, .design = Design::mono},
                             .fill = tokens::surfaceBadge,
                             .radius = tokens::radiusTag,
                             .padding = {3, 1}};
  drawSurface(painter, rect, {.radius = radius, .gradient = tokens::gradientAudio});
  // The size follows the width within limits: 100 wide gives 34, times 0.7 is 23.8, while 16 wide
  // is raised to 8 and gives 5.6.
  drawIcon(painter, rect, "audio-note", withAlpha(tokens::audioInk, 0.9),
           0.7 * std::clamp(qRound(rect.width() * 0.34), 8, 64));
  if (duration.isEmpty() || rect.width() < narrowestWithBadge) return;
  drawBadge(painter, aligned(rect - Insets(4), badgeSize(duration, style), Qt::AlignRight | Qt::AlignBottom),
            duration, style);
}

}  // namespace qlm::ui
