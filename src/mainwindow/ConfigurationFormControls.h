#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class TKeyPressPanel;

// The pieces the configuration form and its pages are built from, so that every page draws its
// labels, buttons and link-like actions the same way.

// The recognition that holds the scripts linked to no recognition.
inline const QString DefaultScriptsId = QStringLiteral("DefaultScripts");

// The integer tag of an entry or action records its highlight.
inline constexpr int HighlightFocus = 1;
inline constexpr int HighlightHover = 2;

QColor MenuColour();
// The menu colour darkened to three quarters, for highlighted and selected entries.
QColor MenuHighlightColour();

void SetTextColour(QWidget* aWidget, const QColor& aColour);
QLabel* NewFormLabel(QWidget* aParent, const char* aName);
// A bold label that opens a section of a page.
QLabel* NewSectionHeader(QWidget* aParent, const char* aName);
QPushButton* NewFormButton(QWidget* aParent, const char* aName);

// Enter and space act as a click, and focus and hover set the highlight bits, on any entry or action.
void MakeClickableByKeyAndHighlighted(TKeyPressPanel* aPanel);
// A link-like action: the system hyperlink colour on white on the pages, white on the menu
// colour in the menu; underlined while highlighted. Its owner binds OnClick.
TKeyPressPanel* NewLinkAction(QWidget* aParent, bool aInMenu);
// Sets the caption of a page action and makes the action as wide as its underlined caption.
void SetActionCaption(TKeyPressPanel* aAction, const QString& aCaption);

// Which pair of branding images a product shows.
enum class TBrandingImageVariant { eDefault, eTarnix, eQobalt, eMirrane };
TBrandingImageVariant BrandingImageVariant(const QString& aProduct);
