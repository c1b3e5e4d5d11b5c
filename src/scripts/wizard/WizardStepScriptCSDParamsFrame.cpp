/*
 * Builds one input row per parameter definition at run time and later turns the rows back into
 * identifier and value pairs. Filling the page first takes the definitions from the script's file,
 * when that can be read, and then rebuilds the rows from them. Each input carries the index of its
 * definition as a property, and collecting the values uses that index to find the identifier and
 * the value type. The definitions must therefore stay unchanged between building the rows and
 * reading them.
 */
#include "scripts/wizard/WizardStepScriptCSDParamsFrame.h"

#include "scripts/ScriptXml.h"
#include "scripts/wizard/ScriptTypePlaceholders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Pixel grid of a panel that has no layout: row 2 starts at 2 * 26 = 52 and its input is 26 - 4 =
// 22 high, which leaves a gap of 4.
constexpr int RowHeight = 26;
constexpr int ControlLeft = 154;
constexpr int ControlWidth = 571;

// Judges by the type the variant holds, not by its text: an int 12 is whole, a string "12" is not.
bool IsWholeNumber(const QVariant& aValue)
{
  switch (aValue.typeId()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong: return true;
  default: return false;
  }
}

} // namespace

TWizardStepScriptCSDParamsFrame::TWizardStepScriptCSDParamsFrame(QWidget* aOwner,
                                                                 const TDatasourceFields& aDatasourceFields)
    : TWizardStepScriptActionFrame(aOwner, aDatasourceFields)
{
  Label_Parameters = new QLabel(QStringLiteral("Parameters"), this);
  Label_Parameters->setObjectName(QStringLiteral("Label_Parameters"));
  Panel_Arguments = new QWidget(this);
  Panel_Arguments->setObjectName(QStringLiteral("Panel_Arguments"));
  FieldsLayout()->addWidget(Label_Parameters);
  FieldsLayout()->addWidget(Panel_Arguments);
}

void TWizardStepScriptCSDParamsFrame::TranslateCaptions()
{
  TWizardStepScriptActionFrame::TranslateCaptions();
  SetPageHeader(Translate(QStringLiteral("Provide the script name and the required parameters")));
  Label_Parameters->setText(Translate(QStringLiteral("Parameters")));
  // The label exists only while there are no definitions, so it is looked up by name and may be
  // absent.
  if (auto* none = Panel_Arguments->findChild<QLabel*>(QStringLiteral("Label_NoParameters")))
    none->setText(Translate(QStringLiteral("This script has no parameters")));
}

bool TWizardStepScriptCSDParamsFrame::ReadyToProceed() const
{
  // Only the name is required; parameters left empty do not hold the user back.
  return !Edit_ScriptName->text().isEmpty();
}

void TWizardStepScriptCSDParamsFrame::ScriptRecordToControls()
{
  CommonToControls();
  QDomDocument document;
  const QDomElement script = ScriptFileElement(document);
  // Without a readable file the definitions already in the record stay in use. A readable file
  // with no csdparameter elements empties them, which leads to the no-parameters text.
  if (!script.isNull()) {
    // The definitions as the installed file has them now; the stored script may be older.
    TCorvanti2014CommunicationScriptCSDFieldRecordArray definitions;
    for (QDomElement element = script.firstChildElement(QStringLiteral("csdparameter")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("csdparameter"))) {
      // An element that yields no definition is skipped, so indexes count accepted definitions,
      // not elements in the file.
      if (auto definition = ReadScriptCSDParameter(element)) {
        // The file's defaults name field types; bind them to this recognition as the wizard
        // did when it took the predefined script, or the binding would be lost here.
        if (definition->ValueType == eCorvanti2014CommunicationCSDParamValueTypeString &&
            definition->DefaultValue.typeId() == QMetaType::QString)
          definition->DefaultValue =
              BindTypePlaceholders(definition->DefaultValue.toString(), mDatasourceFields);
        definitions.append(*definition);
      }
    }
    mScriptRecord.CSDParamDefinitions = definitions;
  }
  BuildParameterControls();
}

void TWizardStepScriptCSDParamsFrame::BuildParameterControls()
{
  // Deletes at once, so that no old input is left for ControlsToScriptRecord to collect. Only
  // direct children are listed, because each one deletes its own children and listing those too
  // would delete them twice.
  qDeleteAll(Panel_Arguments->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  const auto& definitions = mScriptRecord.CSDParamDefinitions;
  if (definitions.isEmpty()) {
    auto* none = new QLabel(Translate(QStringLiteral("This script has no parameters")), Panel_Arguments);
    none->setObjectName(QStringLiteral("Label_NoParameters"));
    QFont italic = none->font();
    italic.setItalic(true);
    none->setFont(italic);
    none->move(0, 0);
    none->adjustSize();
    none->show();
    Panel_Arguments->setMinimumHeight(RowHeight);
    return;
  }
  for (int index = 0; index < definitions.size(); ++index) {
    const auto& definition = definitions.at(index);
    const int top = index * RowHeight;
    const QVariant value =
        GetIdentifierValue(mScriptRecord.CSDParams, definition.Identifier, definition.DefaultValue);
    const QString text = value.toString();
    QWidget* control = nullptr;
    switch (definition.PresentationType) {
    case eCorvanti2014CommunicationCSDParamPresentationTypeCheckbox: {
      auto* box = new QCheckBox(definition.Identifier, Panel_Arguments);
      if (definition.DefaultValue.typeId() == QMetaType::Bool)
        box->setChecked(value.toBool());
      box->setGeometry(0, top, ControlLeft + ControlWidth, RowHeight - 4);
      connect(box, &QCheckBox::clicked, this, [this] { StateChanged(); });
      control = box;
      break;
    }
    case eCorvanti2014CommunicationCSDParamPresentationTypeEdit:
    case eCorvanti2014CommunicationCSDParamPresentationTypeEditPassword:
    case eCorvanti2014CommunicationCSDParamPresentationTypeListbox:
    case eCorvanti2014CommunicationCSDParamPresentationTypeListboxFixed: {
      auto* label = new QLabel(definition.Identifier, Panel_Arguments);
      label->setGeometry(0, top + 3, ControlLeft - 8, RowHeight - 6);
      label->show();
      // With a whole-number default the value passes through toLongLong, so "007" is shown as 7
      // and text that is no number as 0.
      const bool whole = IsWholeNumber(definition.DefaultValue);
      const QString shown = whole ? QString::number(value.toLongLong()) : text;
      if (definition.PresentationType == eCorvanti2014CommunicationCSDParamPresentationTypeEdit ||
          definition.PresentationType == eCorvanti2014CommunicationCSDParamPresentationTypeEditPassword) {
        auto* edit = new QLineEdit(shown, Panel_Arguments);
        if (definition.PresentationType == eCorvanti2014CommunicationCSDParamPresentationTypeEditPassword) {
          edit->setEchoMode(QLineEdit::Password);
          // Masked with "*" rather than the style's dot.
          edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        }
        // Connected after the initial text is set, so building the rows does not call
        // StateChanged; the lists below keep the same order.
        connect(edit, &QLineEdit::textChanged, this, [this] { StateChanged(); });
        control = edit;
      } else {
        auto* list = new QComboBox(Panel_Arguments);
        list->addItems(definition.Options);
        if (definition.PresentationType == eCorvanti2014CommunicationCSDParamPresentationTypeListbox) {
          list->setEditable(true);
          list->setEditText(shown);
        } else {
          // Options "Yes" and "No" with the value "no" select index 1. A value that matches no
          // option keeps -1, which clears the selection addItems made on the first option.
          int selected = -1;
          for (int option = 0; option < definition.Options.size(); ++option) {
            if (definition.Options.at(option).compare(shown, Qt::CaseInsensitive) == 0) {
              selected = option;
              break;
            }
          }
          list->setCurrentIndex(selected);
        }
        connect(list, &QComboBox::currentTextChanged, this, [this] { StateChanged(); });
        control = list;
      }
      control->setGeometry(ControlLeft, top, ControlWidth, RowHeight - 4);
      break;
    }
    }
    // A presentation type without a case above gets no input, and its row stays blank because
    // positions come from the index.
    if (control == nullptr)
      continue;
    control->setProperty(DefinitionIndexProperty, index);
    // A child added to a parent that is already visible stays hidden until it is shown.
    control->show();
  }
  // With no layout inside, the panel must state its own size: three definitions need 725 by 78.
  Panel_Arguments->setMinimumSize(ControlLeft + ControlWidth,
                                  static_cast<int>(definitions.size()) * RowHeight);
}

void TWizardStepScriptCSDParamsFrame::ControlsToScriptRecord()
{
  CommonFromControls();
  const auto& definitions = mScriptRecord.CSDParamDefinitions;
  TCorvanti2014CommunicationIdentifierValueRecordArray params;
  for (QWidget* control : Panel_Arguments->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    bool ok = false;
    const int index = control->property(DefinitionIndexProperty).toInt(&ok);
    // Captions and the no-parameters label carry no index property, so the conversion fails and
    // they are passed over.
    if (!ok || index < 0 || index >= definitions.size())
      continue;
    const auto& definition = definitions.at(index);
    QVariant value;
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
      value = box->isChecked();
    } else {
      QString text;
      if (auto* list = qobject_cast<QComboBox*>(control))
        text = list->isEditable()
                   ? list->currentText()
                   : (list->currentIndex() >= 0 ? list->itemText(list->currentIndex()) : QString());
      else if (auto* edit = qobject_cast<QLineEdit*>(control))
        text = edit->text();
      else
        continue;
      // Spaces around the number are dropped, so " 12 " gives 12; "12a" or an empty text gives 0.
      if (definition.ValueType == eCorvanti2014CommunicationCSDParamValueTypeInteger)
        value = static_cast<qint64>(text.trimmed().toLongLong());
      else
        value = text;
    }
    params.append({definition.Identifier, value});
  }
  // Replaces the whole list, so stored values whose identifier is no longer defined drop out.
  mScriptRecord.CSDParams = params;
}
