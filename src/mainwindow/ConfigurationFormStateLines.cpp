// The two state lines at the bottom of the configuration form: the configuration server and the
// local synchronization service.

#include "mainwindow/ConfigurationForm.h"

#include "mainwindow/ConfigurationFormControls.h"
#include "mainwindow/ConfigurationFormTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds two rows, one for the configuration server and one for the service. Both stay in the
// layout for good; PellamStateChanged and ShowVESKState only show and hide what is in them, so
// that one row is seen at a time.
void TCorvantiConfiguration2014ConfigurationForm::BuildStateBar()
{
  Panel_State = new QWidget(this);
  Panel_State->setObjectName(QStringLiteral("Panel_State"));
  auto* layout = new QVBoxLayout(Panel_State);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(4);
  auto* pellamLine = new QHBoxLayout();
  pellamLine->setContentsMargins(0, 0, 10, 0);
  pellamLine->setSpacing(10);
  // The stretch in front takes up the spare width and pushes the label and button to the right
  // edge.
  pellamLine->addStretch(1);
  Label_PellamState = NewFormLabel(Panel_State, "Label_PellamState");
  Label_PellamState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetTextColour(Label_PellamState, QColor(255, 0, 0));
  Button_PellamReset = NewFormButton(Panel_State, "Button_PellamReset");
  Button_PellamReset->setText(QStringLiteral("Connect"));
  connect(Button_PellamReset, &QPushButton::clicked, this, [this] { Button_PellamResetClick(); });
  pellamLine->addWidget(Label_PellamState);
  pellamLine->addWidget(Button_PellamReset);
  layout->addLayout(pellamLine);

  // The label stands 10 pixels left of the button, or of the panel's edge when the button is hidden.
  auto* veskLine = new QHBoxLayout();
  veskLine->setContentsMargins(0, 0, 10, 0);
  veskLine->setSpacing(10);
  veskLine->addStretch(1);
  Label_VESKState = NewFormLabel(Panel_State, "Label_VESKState");
  Label_VESKState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Button_VESKStart = NewFormButton(Panel_State, "Button_VESKStart");
  // Stays hidden until ShowVESKState gets a line whose button tag is 0 or more.
  Button_VESKStart->hide();
  connect(Button_VESKStart, &QPushButton::clicked, this, [this] { Button_VESKStartClick(); });
  veskLine->addWidget(Label_VESKState);
  veskLine->addWidget(Button_VESKStart);
  layout->addLayout(veskLine);
  // Keeps the panel from shrinking below 34 pixels when a row has nothing visible in it.
  Panel_State->setMinimumHeight(34);
}

// ---------------------------------------------------------------------------------------------
// State lines

void TCorvantiConfiguration2014ConfigurationForm::PellamStateChanged()
{
  // The OK case returns early with the service line showing; both failure cases set their text and
  // fall out to the shared code below, which swaps the rows the other way round.
  switch (PellamState()) {
  case ePellamStateOK:
    Label_PellamState->hide();
    // Must be hidden before ShowVESKState is called, because that method returns at once while
    // this button is showing.
    Button_PellamReset->hide();
    Label_VESKState->show();
    ShowVESKState();
    return;
  case ePellamStateNotOk:
    Label_PellamState->setText(Translate(QStringLiteral("Configuration server has been disconnected")));
    break;
  case ePellamStateNeverOk:
    Label_PellamState->setText(Translate(QStringLiteral("Unable to connect to the configuration server")));
    break;
  }
  Label_PellamState->show();
  Button_PellamReset->show();
  Label_VESKState->hide();
  Button_VESKStart->hide();
}

void TCorvantiConfiguration2014ConfigurationForm::ShowVESKState()
{
  // isVisibleTo looks at whether the button would show along with the form, so the test also holds
  // while the form itself is still hidden, when isVisible would give false.
  if (Button_PellamReset->isVisibleTo(this))
    return; // the configuration-server line takes the place of the service line
  // A non-empty account name counts as signed in. With state 4, signed in and the last message
  // 45000 ms ago, the result is the red "not responding" line with tag 1, so the button reads
  // "Restart".
  const TVESKStateLine line = VESKStateLine(VESKState(), !VESKSignedInAs().isEmpty(), mClock.TickCount(),
                                            mVESKLastMessageTick, mVESKGraceTick);
  Label_VESKState->setText(Translate(line.Text));
  // Greyed rows are drawn in the grey of disabled text and the label is disabled as well.
  SetTextColour(Label_VESKState, line.Colour == TVESKStateLine::eRed      ? QColor(255, 0, 0)
                                 : line.Colour == TVESKStateLine::eGreyed ? QColor(120, 120, 120)
                                                                          : QColor(0, 0, 0));
  Label_VESKState->setEnabled(line.Colour != TVESKStateLine::eGreyed);
  Label_VESKState->show();
  // A line without a button has tag -1 and leaves the stored tag alone, so mVESKStartTag holds the
  // tag of the button last shown, which is what Button_VESKStartClick reads.
  mVESKStartTag = line.ButtonTag < 0 ? mVESKStartTag : line.ButtonTag;
  if (line.ButtonTag >= 0) {
    Button_VESKStart->setText(
        Translate(line.ButtonTag == 1 ? QStringLiteral("Restart") : QStringLiteral("Start")));
    Button_VESKStart->setProperty("Tag", line.ButtonTag);
  }
  Button_VESKStart->setVisible(line.ButtonTag >= 0);
}

void TCorvantiConfiguration2014ConfigurationForm::Button_PellamResetClick()
{
  if (mPellamResetEvent)
    mPellamResetEvent();
}

void TCorvantiConfiguration2014ConfigurationForm::Button_VESKStartClick()
{
  // Passes true for a restart (tag 1, "Restart") and false for a plain start (tag 0, "Start").
  if (mStartVESKServiceEvent)
    mStartVESKServiceEvent(mVESKStartTag == 1);
}
