/*
 * Builds the app's shared appearance: fonts for the named text styles from a fixed table of sizes
 * and weights, colours derived from Brand, one light palette, and icons rendered from SVG
 * resources and recoloured. applyLook installs the style, palette and body font on the
 * QApplication once, so widgets inherit them; views call the other functions as they build. A
 * file-local flag decides whether startAnimation lets an animation run or forces it straight to
 * its end.
 */
#include "app/window/Look.hpp"

#include "app/state/Brand.hpp"
#include "app/window/Labels.hpp"
#include "app/window/Pickers.hpp"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QStyleFactory>
#include <QSvgRenderer>

namespace tovrane::app {

namespace {
// One row of the table below: a text style with the pixel size and weight its font gets; a style
// absent from the table keeps the application font unchanged.
struct StyleMetrics {
  TextStyle style;
  int pixelSize;
  QFont::Weight weight;
};
// The Mac's default sizes of the named styles (points there, logical pixels here).
constexpr StyleMetrics styleMetrics[] = {
    {TextStyle::largeTitle, 26, QFont::Normal}, {TextStyle::title, 22, QFont::Normal},
    {TextStyle::title2, 17, QFont::Normal},     {TextStyle::title3, 15, QFont::Normal},
    {TextStyle::headline, 13, QFont::Bold},     {TextStyle::body, 13, QFont::Normal},
    {TextStyle::callout, 12, QFont::Normal},    {TextStyle::subheadline, 11, QFont::Normal},
    {TextStyle::footnote, 10, QFont::Normal},   {TextStyle::caption, 10, QFont::Normal},
    {TextStyle::caption2, 10, QFont::Normal},
};

// Read and written on the UI thread only, like every animation it governs.
bool animationsOn = true;
}  // namespace

QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(static_cast<float>(alpha));
  return colour;
}

// Starts from the application font, so the family and other attributes come from it, and overrides
// only pixel size and weight from the matching row; after applyLook, font(body) equals the
// application font itself.
QFont font(TextStyle style) {
  QFont result = QApplication::font();
  for (const StyleMetrics& metrics : styleMetrics) {
    if (metrics.style == style) {
      result.setPixelSize(metrics.pixelSize);
      result.setWeight(metrics.weight);
    }
  }
  return result;
}

// Same base as font(), but the size is used as given rather than taken from the table, and the
// weight is always ExtraBold.
QFont heavyFont(int pixelSize) {
  QFont result = QApplication::font();
  result.setPixelSize(pixelSize);
  result.setWeight(QFont::ExtraBold);
  return result;
}

// Keeps the style's pixel size from font() and replaces only its weight; for headline this lowers
// Bold to DemiBold.
QFont semiboldFont(TextStyle style) {
  QFont result = font(style);
  result.setWeight(QFont::DemiBold);
  return result;
}

// PlainText format stops Qt from guessing rich text, so a name such as "<b>x</b>" appears
// literally; with a null parent the caller owns the label.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(font);
  setTextColour(label, colour);
  return label;
}

// Both derive from Brand::ink() on each call, and tertiaryText also serves as placeholder and
// disabled text in lightPalette.
QColor secondaryText() { return withAlpha(Brand::ink(), 0.5); }
QColor tertiaryText() { return withAlpha(Brand::ink(), 0.25); }

QPalette lightPalette() {
  const QColor white(Qt::white);
  QPalette palette;
  // Active and Inactive get identical colours, so a window looks the same whether or not it has
  // focus.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Window, Brand::paper());
    palette.setColor(group, QPalette::WindowText, Brand::ink());
    palette.setColor(group, QPalette::Base, white);
    // Qt's darker(104) divides the colour's value by 1.04, about 4 % darker; Midlight, Mid and
    // Dark below step the same paper down by 105, 130 and 160.
    palette.setColor(group, QPalette::AlternateBase, Brand::paper().darker(104));
    palette.setColor(group, QPalette::Text, Brand::ink());
    palette.setColor(group, QPalette::PlaceholderText, tertiaryText());
    palette.setColor(group, QPalette::Button, Brand::paper().lighter(102));
    palette.setColor(group, QPalette::ButtonText, Brand::ink());
    palette.setColor(group, QPalette::BrightText, white);
    palette.setColor(group, QPalette::Highlight, Brand::droidDeep());
    palette.setColor(group, QPalette::HighlightedText, white);
    palette.setColor(group, QPalette::Link, Brand::droidDeep());
    palette.setColor(group, QPalette::LinkVisited, Brand::droidDeep().darker(120));
    palette.setColor(group, QPalette::ToolTipBase, white);
    palette.setColor(group, QPalette::ToolTipText, Brand::ink());
    palette.setColor(group, QPalette::Light, white);
    palette.setColor(group, QPalette::Midlight, Brand::paper().darker(105));
    palette.setColor(group, QPalette::Mid, Brand::paper().darker(130));
    palette.setColor(group, QPalette::Dark, Brand::paper().darker(160));
    palette.setColor(group, QPalette::Shadow, withAlpha(Brand::ink(), 0.6));
  }
  // Only these roles are set for the Disabled group; the rest keep the defaults of a fresh
  // QPalette. Disabled surfaces fall back to plain paper and their text to ink at 25 %.
  const QColor disabled = tertiaryText();
  palette.setColor(QPalette::Disabled, QPalette::Window, Brand::paper());
  palette.setColor(QPalette::Disabled, QPalette::Base, Brand::paper());
  palette.setColor(QPalette::Disabled, QPalette::Button, Brand::paper());
  palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
  palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
  palette.setColor(QPalette::Disabled, QPalette::Highlight, Brand::paper().darker(130));
  palette.setColor(QPalette::Disabled, QPalette::HighlightedText, white);
  return palette;
}

void applyLook(QApplication& application) {
  // The style goes in before the palette because switching the application style resets the
  // palette to initial or system colours; the other order would lose the light palette.
  application.setStyle(framingFocusedPickers(QStyleFactory::create(QStringLiteral("Fusion"))));
  // Set explicitly, the palette is not replaced when the system scheme changes.
  application.setPalette(lightPalette());
  // Widgets without a font of their own start from the 13 px body font.
  application.setFont(font(TextStyle::body));
  leaveScrollingToPages(application);
}

// Loads the SVG from the resource path built from symbol as given, so symbol must match a resource
// file name.
QPixmap iconPixmap(const QString& symbol, int size, const QColor& tint, qreal devicePixelRatio) {
  QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(symbol));
  // An unknown name or unreadable file gives a null pixmap instead of a blank square, which icon()
  // checks for.
  if (!renderer.isValid()) {
    return {};
  }
  // Size in device pixels: a 24-pixel icon at ratio 2.0 becomes 48 × 48; at ratio 1.5 qRound gives
  // 36.
  const int pixels = qRound(size * devicePixelRatio);
  QPixmap pixmap(pixels, pixels);
  // The transparent fill matters: SourceIn below keeps only what the SVG covered, so an opaque
  // background would be tinted too.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  // The pictures draw in one colour; keep their coverage, take the tint's colour.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(pixmap.rect(), tint);
  painter.end();
  // Set after painting so the pixmap reports size × size logical pixels while keeping its full
  // device resolution.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

// Collects eight pixmaps, four sizes at ratios 1 and 2, so QIcon can pick a sharp one for common
// sizes and screens.
QIcon icon(const QString& symbol, const QColor& tint) {
  QIcon result;
  for (int size : {16, 24, 32, 48}) {
    for (qreal ratio : {1.0, 2.0}) {
      const QPixmap pixmap = iconPixmap(symbol, size, tint, ratio);
      if (pixmap.isNull()) {
        // If any rendering fails the whole icon is empty rather than partial; since every call
        // uses the same symbol, the first one already decides this.
        return {};
      }
      result.addPixmap(pixmap);
    }
  }
  return result;
}

bool animationsEnabled() { return animationsOn; }

void setAnimationsEnabled(bool enabled) { animationsOn = enabled; }

void startAnimation(QAbstractAnimation* animation, QAbstractAnimation::DeletionPolicy policy) {
  // Any repeat count other than one, including an endless one, is cut to a single loop, so
  // totalDuration is finite and there is an end to jump to.
  if (!animationsOn && animation->loopCount() != 1) {
    animation->setLoopCount(1);
  }
  animation->start(policy);
  // Jumping to totalDuration when running forward, or to 0 when running backward, leaves the
  // property at its final value in either direction.
  if (!animationsOn && animation->state() == QAbstractAnimation::Running) {
    // Reaching the end while running stops the animation the ordinary way.
    const bool forward = animation->direction() == QAbstractAnimation::Forward;
    animation->setCurrentTime(forward ? animation->totalDuration() : 0);
  }
}

}  // namespace tovrane::app
