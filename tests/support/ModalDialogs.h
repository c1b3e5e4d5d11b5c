#pragma once

#include <QString>

#include <functional>

class QWidget;

// Modal dialogs and message boxes run their own event loop; a test answers them from a timer.
// Runs aAction once on the next modal widget that shows (QApplication::activeModalWidget()).
// The action is dropped when no modal widget shows within aTimeoutMs.
void WhenModalShown(std::function<void(QWidget* aModal)> aAction, int aTimeoutMs = 20000);

// Clicks the button with the text aButtonText (as shown, & removed) of the next modal message
// box or dialog; aShownText receives the box's text (QMessageBox::text) when given.
void AnswerNextModal(const QString& aButtonText, QString* aShownText = nullptr);

// Keeps a picture of aWidget as <CORVANTI_SCREENSHOT_DIR>/<aName>.png when that variable is set,
// so that a run under a real X server leaves the windows to look at.
void KeepScreenshot(QWidget* aWidget, const QString& aName);
