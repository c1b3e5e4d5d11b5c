#pragma once

#include "widgets/PanelInput.h"

#include <QFrame>
#include <QPixmap>

#include <functional>
#include <memory>

class QPainter;

// A panel that paints itself from cached pictures, one per state (idle, mouse over, selected),
// each drawn once by its owner through OnPaint. Used for the password eye of the sign-in form.
class TPanelEx : public QFrame
{
  Q_OBJECT

public:
  // aPicture is the picture to paint at the panel's size; the flags are the state it is for.
  using TPanelExPaintEvent =
      std::function<void(TPanelEx* aSender, QPixmap& aPicture, bool aMouseOver, bool aSelected)>;
  using TKeyPressEvent = std::function<void(TPanelEx* aSender, QChar aKey)>;
  using TNotifyEvent = std::function<void(TPanelEx* aSender)>;
  using TMouseButtonEvent = std::function<void(TPanelEx* aSender, Qt::MouseButton aButton)>;

  explicit TPanelEx(QWidget* aOwner = nullptr);
  ~TPanelEx() override;

  bool MouseOver() const { return mMouseOver; }
  bool Selected() const { return mSelected; }

  void OnPaint(TPanelExPaintEvent aEvent) { mPaintEvent = std::move(aEvent); }
  void OnKeyPress(TKeyPressEvent aEvent) { mKeyPressEvent = std::move(aEvent); }
  void OnClick(TNotifyEvent aEvent) { mClickEvent = std::move(aEvent); }
  // A mouse button pressed on the panel and released again, wherever the mouse is by then.
  void OnMouseDown(TMouseButtonEvent aEvent) { mMouseDownEvent = std::move(aEvent); }
  void OnMouseUp(TMouseButtonEvent aEvent) { mMouseUpEvent = std::move(aEvent); }

  // The ordinary panel click: raises OnClick.
  void Click();
  // Drops the three cached pictures and repaints; the next paint asks OnPaint again.
  void ResetBitmaps();

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseReleaseEvent(QMouseEvent* aEvent) override;
  void focusInEvent(QFocusEvent* aEvent) override;
  void focusOutEvent(QFocusEvent* aEvent) override;
  void enterEvent(QEnterEvent* aEvent) override;
  void leaveEvent(QEvent* aEvent) override;

private:
  // The picture of the current state, drawn first when it does not exist yet.
  const QPixmap& StatePicture();

  bool mMouseOver = false;
  bool mSelected = false;
  std::unique_ptr<QPixmap> mIdleBitmap;
  std::unique_ptr<QPixmap> mMouseOverBitmap;
  std::unique_ptr<QPixmap> mSelectedBitmap;
  TPanelExPaintEvent mPaintEvent;
  TKeyPressEvent mKeyPressEvent;
  TNotifyEvent mClickEvent;
  TMouseButtonEvent mMouseDownEvent;
  TMouseButtonEvent mMouseUpEvent;
  TPanelClickTracker mClickTracker;
};
