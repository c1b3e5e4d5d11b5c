/*
 * Offers the synchronization intervals in a combo box and converts between the selected item and
 * its flag. One table serves both directions, with the row number as the item index. Initialize
 * has to run before SetSynchronization, because an index set on an empty combo box selects
 * nothing.
 */
#include "mainwindow/SynchronizationInfoForm.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace {

struct TSynchronizationChoice
{
  const char* Flag;
  const char* Text;
};

// List order = item index.
constexpr TSynchronizationChoice SynchronizationChoices[] = {
    {"", "Only synchronize manually"},
    {"hour", "Automatic synchronization every hour"},
    {"day", "Automatic synchronization every day"},
    {"week", "Automatic synchronization every week"},
};
// Row of "day" in the table above, used as the fallback for reading and for setting; it must
// follow that row if the order changes.
constexpr int DayIndex = 2;

} // namespace

TCorvanti2014SynchronizationInfoForm::TCorvanti2014SynchronizationInfoForm(QWidget* aParent)
    : TSmallDialog(aParent)
{
  setObjectName(QStringLiteral("Corvanti2014SynchronizationInfoForm"));
  ComboBox_Synchronization = new QComboBox(this);
  ComboBox_Synchronization->setObjectName(QStringLiteral("ComboBox_Synchronization"));
  ComboBox_Synchronization->setMinimumWidth(320);
  ContentLayout()->addWidget(ComboBox_Synchronization);
}

void TCorvanti2014SynchronizationInfoForm::Initialize()
{
  InitializeFrame(QStringLiteral("Synchronization"));
  // Lets Initialize run again, for example after a language change, without doubling the items.
  ComboBox_Synchronization->clear();
  for (const TSynchronizationChoice& choice : SynchronizationChoices)
    ComboBox_Synchronization->addItem(Translate(QLatin1String(choice.Text)));
  // Adding the first item to an empty combo box selects it, so the selection is removed here;
  // otherwise Synchronization would report row 0 instead of its fallback.
  ComboBox_Synchronization->setCurrentIndex(-1);
}

QString TCorvanti2014SynchronizationInfoForm::Synchronization() const
{
  const int index = ComboBox_Synchronization->currentIndex();
  if (index < 0 || index >= static_cast<int>(std::size(SynchronizationChoices)))
    return QString::fromLatin1(SynchronizationChoices[DayIndex].Flag);
  return QString::fromLatin1(SynchronizationChoices[index].Flag);
}

void TCorvanti2014SynchronizationInfoForm::SetSynchronization(const QString& aSynchronization)
{
  // Stays in force when no row matches: "week" gives 3, while "Week" differs in case and leaves 2.
  int selected = DayIndex;
  for (int index = 0; index < static_cast<int>(std::size(SynchronizationChoices)); ++index) {
    if (aSynchronization == QLatin1String(SynchronizationChoices[index].Flag)) {
      selected = index;
      break;
    }
  }
  ComboBox_Synchronization->setCurrentIndex(selected);
}

QWidget* TCorvanti2014SynchronizationInfoForm::FirstField() const
{
  return ComboBox_Synchronization;
}
