// The script files we ship must read cleanly: every one is a usable script in English and Dutch,
// and no parameter of a macro is silently skipped.
#include "scripts/ScriptFileReader.h"
#include "scripts/ScriptManager.h"
#include "scripts/ScriptXml.h"

#include "QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The macro must expand to a string literal, since it is joined to the rest of the path at compile
// time.
const QString kShipped = QStringLiteral(CORVANTI_TEST_SOURCE_DIR "/../../data/scripts");

TEST(ShippedScripts, EveryFileIsAUsableTranslatedScript)
{
  const QStringList files = QDir(kShipped).entryList({QStringLiteral("*.xml")}, QDir::Files);
  // With a wrong or empty directory the loop below would run zero times and all its checks would
  // pass unnoticed.
  ASSERT_GE(files.size(), 8);
  QSet<TCorvanti2014CommunicationReplicatorScriptTypeEnum> types;
  for (const QString& file : files) {
    const auto english = ReadScriptFileIn(kShipped, file, 9);
    const auto dutch = ReadScriptFileIn(kShipped, file, 19);
    EXPECT_NE(english.ScriptType, eCorvanti2014CommunicationReplicatorScriptTypeNone) << file.toStdString();
    EXPECT_FALSE(english.Name.isEmpty()) << file.toStdString();
    EXPECT_FALSE(english.SubHeader.isEmpty()) << file.toStdString();
    // Equal texts for languages 9 and 19 count as a missing translation, so a Dutch subheader
    // spelled like the English one fails too.
    EXPECT_NE(english.SubHeader, dutch.SubHeader) << file.toStdString() << " has no Dutch subheader";
    types.insert(english.ScriptType);

    QDomDocument document;
    const QDomElement root = LoadScriptElement(kShipped + QLatin1Char('/') + file, document);
    // The elements are counted in the raw XML, apart from the reader: five csdparameter elements
    // against four definitions means that one was dropped.
    EXPECT_EQ(english.CSDParamDefinitions.size(),
              root.elementsByTagName(QStringLiteral("csdparameter")).size())
        << file.toStdString() << " has a parameter the reader skips";
    EXPECT_EQ(english.KeyStrokes.size(), root.elementsByTagName(QStringLiteral("key")).size()) << file.toStdString();
    switch (english.ScriptType) {
    case eCorvanti2014CommunicationReplicatorScriptTypeCSD:
      EXPECT_FALSE(english.CSDFileName.isEmpty()) << file.toStdString();
      break;
    case eCorvanti2014CommunicationReplicatorScriptTypeOpenWebPage:
      EXPECT_FALSE(english.WebPage.isEmpty()) << file.toStdString();
      break;
    // A script of type None also ends up here, because the failed EXPECT above does not leave the
    // loop.
    default: EXPECT_FALSE(english.ApplicationExePath.isEmpty()) << file.toStdString(); break;
    }
  }
  EXPECT_EQ(types.size(), 4) << "every script type has a shipped example";

  TScriptManager manager;
  manager.ReadScripts(kShipped, 9);
  // A file that the manager refuses makes the count fall short of the directory listing.
  EXPECT_EQ(manager.ScriptCount(), files.size());
  for (int index = 0; index < manager.ScriptCount(); ++index)
    EXPECT_TRUE(manager.ScriptAvailabilityRecordAt(index).Caption.contains(QStringLiteral(" - ")))
        << manager.GetScriptFilename(index).toStdString();
}

} // namespace
