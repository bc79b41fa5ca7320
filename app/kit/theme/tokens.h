// The design values that every window is drawn with. Constants; any thread.
#pragma once

#include <QColor>

namespace qlm::ui {

// Takes 0xRRGGBB and an opacity from 0 to 1. The opacity is scaled to 255, with 0.5 added because
// int() cuts the fraction off: rgb(0x3C7FD9, 0.16) gives 60, 127, 217 and an alpha of 40.8 + 0.5,
// cut to 41. An opacity such as 2 would give 510, which makes the QColor invalid.
constexpr QColor rgb(unsigned hex, double alpha = 1) {
  return QColor(int(hex >> 16 & 0xFF), int(hex >> 8 & 0xFF), int(hex & 0xFF), int(alpha * 255 + 0.5));
}

// At a low opacity this is an overlay rather than a grey: it lightens whatever it is painted over.
// white(0.08) has alpha 20, which lifts surfaceBase from 18 to about 37 in each channel.
constexpr QColor white(double alpha = 1) { return rgb(0xFFFFFF, alpha); }
constexpr QColor black(double alpha = 1) { return rgb(0x000000, alpha); }
// A valid colour with no opacity, unlike a default QColor(), which is invalid. As an inline
// variable it is one object however many files include this header.
inline constexpr QColor transparent = black(0);

// The order of the fields matters, since the gradients below are filled in by position, top first.
struct Gradient {
  QColor top;
  QColor bottom;
};

namespace tokens {

// Fills of panes, cards, fields and overlays.
inline constexpr QColor surfaceBase = rgb(0x121212);
inline constexpr QColor surfaceTitlebar = rgb(0x232323);
inline constexpr QColor surfaceSubbar = rgb(0x1C1C1C);
inline constexpr QColor surfacePaneNav = rgb(0x1A1A1A);
inline constexpr QColor surfacePaneEditor = rgb(0x171717);
inline constexpr QColor surfacePaneCanvas = rgb(0x141414);
inline constexpr QColor surfaceCard = rgb(0x262626);
// The application palette takes this as its button colour and derives further shades from it, so a
// change reaches controls that Fusion draws.
inline constexpr QColor surfaceCardHover = rgb(0x2C2C2C);
// At 0.16 this only tints what is beneath, so the card's own fill has to be painted first.
inline constexpr QColor surfaceCardSelected = rgb(0x3C7FD9, 0.16);
inline constexpr QColor surfaceSelected = rgb(0x353535);
inline constexpr QColor surfaceInput = rgb(0x151515);
inline constexpr QColor surfaceKeycap = white(0.08);
inline constexpr QColor surfaceKeyHint = black(0.3);
// The grey of surfaceModal with alpha 245 of 255, so a trace of what lies behind shows through.
inline constexpr QColor surfaceHud = rgb(0x1A1A1A, 0.96);
inline constexpr QColor surfaceModal = rgb(0x1A1A1A);
inline constexpr QColor surfaceScrim = black(0.75);
inline constexpr QColor surfaceChip = white(0.05);
inline constexpr QColor surfaceViewportEmpty = rgb(0x0A0A0A);
inline constexpr QColor surfaceBadgeNeutral = white(0.16);
inline constexpr QColor surfaceBadge = black(0.55);
inline constexpr QColor surfaceTileOutgoing = rgb(0x4A5468);
inline constexpr QColor surfaceTileIncoming = rgb(0x85704F);
inline constexpr QColor surfaceTileBar = white(0.85);
inline constexpr QColor surfaceTransportTrack = rgb(0x3A3A3A);

// Strokes.
inline constexpr QColor borderSubtle = white(0.12);
// The white strokes are see-through and so take on the fill beneath. This one has alpha 36, which
// over surfaceCard turns 38 into about 69.
inline constexpr QColor borderMedium = white(0.14);
inline constexpr QColor borderHighlight = white(0.25);
inline constexpr QColor borderSelected = rgb(0x3C7FD9, 0.4);
inline constexpr QColor borderIdle = white(0.1);
inline constexpr QColor borderDivider = rgb(0x0B0B0B);

// Text and glyphs.
inline constexpr QColor textPrimary = white(1);
inline constexpr QColor textSecondary = white(0.9);
inline constexpr QColor textTertiary = white(0.62);
inline constexpr QColor textPlaceholder = white(0.49);
inline constexpr QColor textChordFaint = white(0.245);
inline constexpr QColor textBadge = white(0.85);
inline constexpr QColor textThumbnailGlyph = white(0.6);
inline constexpr QColor textTab = white(0.8);
inline constexpr QColor textLink = rgb(0x8FB8EE);

// The accent hues, with their glow, text and hatch forms.
inline constexpr QColor accentBlue = rgb(0x3C7FD9);
// The hue is written out again here and in other tints, such as surfaceCardSelected,
// borderSelected, libraryFocusEdge, paletteSelect and playlistFresh. Changing accentBlue alone
// leaves those on the old blue; the same holds for the tints of the red, green and amber.
inline constexpr QColor accentBlueGlow = rgb(0x3C7FD9, 0.4);
inline constexpr QColor accentRed = rgb(0xFF453A);
inline constexpr QColor accentRedGlow = rgb(0xFF453A, 0.5);
// The text forms are opaque and lighter than their accents: here green and blue rise from 69 and
// 58 to 133 and 125 while red stays at 255.
inline constexpr QColor accentRedText = rgb(0xFF857D);
inline constexpr QColor accentGreen = rgb(0x30D158);
inline constexpr QColor accentGreenGlow = rgb(0x30D158, 0.4);
inline constexpr QColor accentBlueText = rgb(0x6AA6EC);
inline constexpr QColor accentAmber = rgb(0xFF9F0A);
inline constexpr QColor accentAmberText = rgb(0xFFBE57);
inline constexpr QColor accentPurple = rgb(0xBF5AF2);
inline constexpr QColor accentCyan = rgb(0x5AC8FA);
inline constexpr QColor accentRedHatch = rgb(0xFF453A, 0.14);

// Live, end and warning states.
inline constexpr QColor stateLiveFill = rgb(0xFF453A, 0.2);
inline constexpr QColor stateLiveEdge = rgb(0xFF453A, 0.9);
// The red of stateLiveEdge at a lower opacity, so the two differ in strength alone, not in hue.
inline constexpr QColor stateEndEdge = rgb(0xFF453A, 0.55);
inline constexpr QColor stateWarnFill = rgb(0xFF9F0A, 0.18);
inline constexpr QColor stateWarnEdge = rgb(0xFF9F0A, 0.85);

// The editor page.
inline constexpr QColor pageText1 = white(0.93);
inline constexpr QColor pageText2 = white(0.64);
// Reaches beyond the editor page: the style uses it for disabled text, disabled icons and
// placeholders across the application.
inline constexpr QColor pageText3 = white(0.4);
inline constexpr QColor pageText4 = white(0.24);
inline constexpr QColor pageHover = white(0.055);
// Stronger than pageHover, alpha 22 against 14, so that a press stands out from a hover.
inline constexpr QColor pagePress = white(0.085);
inline constexpr QColor pageLine = white(0.08);
inline constexpr QColor pageLine2 = white(0.13);
inline constexpr QColor pageKeyCurrent = rgb(0x3D3D3D);
inline constexpr QColor pageCaution = rgb(0xF5C518);
inline constexpr QColor pageChip = white(0.06);
inline constexpr QColor pageChipHover = white(0.11);
inline constexpr QColor pageTag = white(0.075);
inline constexpr QColor pageLit = white(0.04);

// The library pane and its controls.
inline constexpr QColor libraryText1 = white(0.93);
inline constexpr QColor libraryText2 = white(0.64);
// This step and the next are a little stronger than pageText3 and pageText4, so the two sets are
// not interchangeable, though their upper two steps match.
inline constexpr QColor libraryText3 = white(0.42);
inline constexpr QColor libraryText4 = white(0.26);
inline constexpr QColor libraryHover = white(0.05);
inline constexpr QColor libraryTrack = white(0.045);
inline constexpr QColor libraryKnob = rgb(0x363636);
inline constexpr QColor libraryKnobEdge = white(0.13);
inline constexpr QColor libraryKnobShadow = black(0.3);
inline constexpr QColor libraryField = rgb(0x141414);
inline constexpr QColor libraryFieldEdge = white(0.08);
inline constexpr QColor libraryFocusEdge = rgb(0x3C7FD9, 0.9);
inline constexpr QColor libraryFocusHalo = rgb(0x3C7FD9, 0.25);

// The command palette.
inline constexpr QColor paletteTrigger = rgb(0x1F1F1F);
inline constexpr QColor palettePanel = rgb(0x1E1E1E);
inline constexpr QColor palettePreview = rgb(0x1A1A1A);
inline constexpr QColor paletteFoot = rgb(0x1B1B1B);
inline constexpr QColor paletteSelect = rgb(0x3C7FD9, 0.22);
inline constexpr QColor paletteTile = white(0.04);
inline constexpr QColor paletteIcon = white(0.06);
inline constexpr QColor paletteCommandIcon = rgb(0xFF453A, 0.15);
inline constexpr QColor paletteOnEdge = rgb(0xFF453A, 0.55);
inline constexpr QColor paletteKeycap = rgb(0x2A2A2A);
inline constexpr QColor paletteLine = white(0.08);
inline constexpr QColor paletteLine2 = white(0.13);

// Playlist, media and toasts.
inline constexpr QColor audioInk = rgb(0xB9A6FF);
inline constexpr QColor mediaTrimGround = rgb(0x111111);
inline constexpr QColor mediaTrimGrip = rgb(0x777777);
inline constexpr QColor playlistFresh = rgb(0x3C7FD9, 0.2);
inline constexpr QColor playlistDropOutline = rgb(0x3C7FD9, 0.65);
inline constexpr QColor toastFill = rgb(0x2A2A2A);
inline constexpr QColor toastEdge = white(0.1);
inline constexpr QColor toastShadow = black(0.5);

// Type sizes, in logical pixels.
inline constexpr qreal textMeta = 9;
// Fractions count: on a screen with a pixel ratio of 2, 11.5 logical pixels cover 23 real ones.
inline constexpr qreal textBandTitle = 11.5;
inline constexpr qreal textCueTitle = 12.5;
inline constexpr qreal textSectionName = 10.5;
inline constexpr qreal textThumbLine = 5.5;
inline constexpr qreal textThumbCount = 8;
inline constexpr qreal textTag = 10;
inline constexpr qreal textBody = 11;
inline constexpr qreal textRowTitle = 12;
inline constexpr qreal textName = 13;
inline constexpr qreal textSegment = 12;
inline constexpr qreal textSegmentLarge = 12.5;
inline constexpr qreal textToast = 12.5;
inline constexpr qreal textSearch = 13;
inline constexpr qreal textBigKey = 20;
inline constexpr qreal textDetailTitle = 20;
inline constexpr qreal textPageValue = 13.5;
inline constexpr qreal textBigPlay = 22;
inline constexpr qreal textSection = 14;
inline constexpr qreal textPanel = 15;
inline constexpr qreal textSlide = 16;
inline constexpr qreal textDisplay = 17;
inline constexpr qreal textAir = 18;

// Corner radii.
inline constexpr qreal radiusModal = 14;
inline constexpr qreal radiusCard = 8;
inline constexpr qreal radiusPill = 7;
inline constexpr qreal radiusControl = 6;
// The style rounds its menu highlights with this; a menu bar highlight 22 high keeps 12 straight
// pixels between its corners.
inline constexpr qreal radiusChip = 5;
inline constexpr qreal radiusBadge = 4;
inline constexpr qreal radiusTag = 3;
inline constexpr qreal radiusSegment = 7;
// Two less than radiusSegment, which keeps the corners concentric when a knob lies 2 pixels inside
// its track.
inline constexpr qreal radiusSegmentKnob = 5;
inline constexpr qreal radiusField = 8;
inline constexpr qreal radiusTile = 10;
inline constexpr qreal radiusToast = 9;
inline constexpr qreal radiusDot = 50;

// Each gradient in this group runs from a lighter top to a darker bottom, so swapping the two
// colours would turn the shading over.
inline constexpr Gradient gradientToolbar{rgb(0x262626), rgb(0x1C1C1C)};
inline constexpr Gradient gradientGo{rgb(0x34D35C), rgb(0x24A845)};
inline constexpr Gradient gradientButton{rgb(0x333333), rgb(0x292929)};
inline constexpr Gradient gradientPlay{rgb(0x474747), rgb(0x2A2A2A)};
inline constexpr Gradient gradientPlayhead{rgb(0xF0F0F0), rgb(0xA8A8A8)};
inline constexpr Gradient gradientAudio{rgb(0x2B2140), rgb(0x161226)};

}  // namespace tokens

// The palette of the drawers, sheets and menus that lie over the console.
namespace DrawerStyle {

// These are aliases, so a change to a token carries over here by itself. To give the drawers a
// colour of their own, replace the alias and leave the token alone.
inline constexpr QColor surface = tokens::surfaceModal;
inline constexpr QColor card = tokens::surfaceCard;
inline constexpr QColor selected = tokens::surfaceCardSelected;
inline constexpr QColor track = tokens::surfaceInput;
inline constexpr QColor segmentOn = tokens::surfaceSelected;
inline constexpr QColor keycap = tokens::surfaceKeycap;
inline constexpr QColor divider = tokens::borderSubtle;
inline constexpr QColor dashed = tokens::borderHighlight;
inline constexpr QColor pictureNotice = tokens::surfaceScrim;
inline constexpr QColor primary = tokens::textPrimary;
inline constexpr QColor secondary = tokens::textSecondary;
inline constexpr QColor tertiary = tokens::textTertiary;
// Not tokens::textLink, which the application palette uses for links, so the two link colours
// change separately.
inline constexpr QColor link = tokens::accentBlueText;
inline constexpr QColor accent = tokens::accentBlue;
inline constexpr QColor attention = tokens::accentAmber;
// Opaque, so it replaces the fill of a row, unlike pageHover, which tints it.
inline constexpr QColor rowHover = tokens::surfaceCardHover;
inline constexpr QColor tileOutgoing = tokens::surfaceTileOutgoing;
inline constexpr QColor tileIncoming = tokens::surfaceTileIncoming;
inline constexpr QColor tileBar = tokens::surfaceTileBar;

}  // namespace DrawerStyle

}  // namespace qlm::ui
