#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

// How a key face is laid out.
enum TKeyTypeEnum {
  eKeyTypeSingleText,          // caption centred
  eKeyTypeSingleTextForceLeft, // caption 4 pixels from the left
  eKeyTypeSingleIcon,          // a symbol drawn by OnPaintKey
  eKeyTypeDoubleText,          // caption and second caption as two lines at the top left
  eKeyTypeTextShiftText,       // shifted character top left, caption bottom right
  eKeyTypeIconShiftText        // shifted character top left and a symbol
};

// One key of the on-screen keyboard. A click toggles its latched state and reports the press; the
// keyboard decides what the press means. The three faces (idle, mouse over, pressed) are drawn
// once and kept until something that shows on them changes.
class TVirtualKeyboardKey : public QWidget
{
  Q_OBJECT

public:
  using TNotifyEvent = std::function<void(TVirtualKeyboardKey* aSender)>;
  // Draws the key's symbol on aBitmap, a painter on the face being made, with the pen already in
  // the caption colour; aArea is the face's rectangle.
  using TBitmapEvent =
      std::function<void(TVirtualKeyboardKey* aSender, QPainter& aBitmap, const QRect& aArea)>;

  explicit TVirtualKeyboardKey(QWidget* aParent = nullptr);

  const QString& KeyCaption() const { return mKeyCaption; }
  void SetKeyCaption(const QString& aCaption);
  const QString& KeyCaption2() const { return mKeyCaption2; }
  void SetKeyCaption2(const QString& aCaption);
  TKeyTypeEnum KeyType() const { return mKeyType; }
  void SetKeyType(TKeyTypeEnum aKeyType);
  quint32 Modifier() const { return mModifier; }
  void SetModifier(quint32 aModifier);
  bool SpecialKey() const { return mSpecialKey; }
  void SetSpecialKey(bool aSpecialKey);
  const QString& Text() const { return mText; }
  void SetText(const QString& aText) { mText = aText; }
  quint32 VirtualKey() const { return mVirtualKey; }
  void SetVirtualKey(quint32 aVirtualKey);
  bool Clicked() const { return mClicked; }
  void SetClicked(bool aClicked);
  bool MouseOver() const { return mMouseOver; }
  bool MouseDown() const { return mMouseDown; }

  void OnKeyPressed(TNotifyEvent aEvent) { mKeyPressedEvent = std::move(aEvent); }
  void OnPaintKey(TBitmapEvent aEvent);

  // What a mouse click does: toggle the latched state, repaint, report the press.
  void Click();

  // The face in its current state, as it is painted (made on first use).
  const QPixmap& Face();

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseReleaseEvent(QMouseEvent* aEvent) override;
  void enterEvent(QEnterEvent* aEvent) override;
  void leaveEvent(QEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;

private:
  enum TFaceEnum { eFaceIdle, eFaceMouseOver, eFaceMouseDown };

  void DropFaces();
  QPixmap MakeFace(TFaceEnum aFace) const;
  void DrawCaptions(QPainter& aPainter, const QRect& aArea) const;

  QString mKeyCaption;
  QString mKeyCaption2;
  TKeyTypeEnum mKeyType = eKeyTypeSingleText;
  quint32 mModifier = 0;
  bool mSpecialKey = false;
  QString mText;
  quint32 mVirtualKey = 0;
  bool mClicked = false;
  bool mMouseOver = false;
  bool mMouseDown = false;
  QPixmap mIdleBitmap;
  QPixmap mMouseOverBitmap;
  QPixmap mMouseDownBitmap;
  TNotifyEvent mKeyPressedEvent;
  TBitmapEvent mPaintKeyEvent;
};
