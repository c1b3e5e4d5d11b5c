// corvanti-admin codec normalize --as KIND [FILE|-]
// Reads a JSON text the way the program reads it and writes the record back the way the program
// writes it, so an operator sees exactly what the program makes of a reply.
#include "AdminCommand.h"

#include "communication/CommunicationJsonReader.h"
#include "communication/CommunicationJsonWriter.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// Pairs a name accepted by --as with a function that parses the text into a record and serializes
// that record again.
struct TCodecKind
{
  QString Name;
  std::function<QString(const QByteArray&)> Normalize;
};

const std::vector<TCodecKind>& CodecKinds()
{
  // Built once and never changed, so RunCodec can keep a pointer to an element. A new kind needs
  // only an entry here; the help and error texts pick it up through KindNames.
  static const std::vector<TCodecKind> kinds = {
      {QStringLiteral("token-result"),
       [](const QByteArray& aText) { return EventGetTokenResultToJson(EventGetTokenResultFromJson(aText)); }},
      {QStringLiteral("product-result"),
       [](const QByteArray& aText) { return EventProductResultToJson(EventProductResultFromJson(aText)); }},
      {QStringLiteral("list-reply"),
       [](const QByteArray& aText) {
         // The flag goes with the reader: false with the ordinary one, true with the numeric-dates
         // reader in the next kind, so each kind reads and writes dates in one form.
         return EventReplicatorListResultToJson(EventReplicatorListResultFromJson(aText), false);
       }},
      {QStringLiteral("list-reply-numeric-dates"),
       [](const QByteArray& aText) {
         return EventReplicatorListResultToJson(EventReplicatorListResultFromJsonNumericDates(aText), true);
       }},
      {QStringLiteral("script"),
       [](const QByteArray& aText) { return ReplicatorScriptToJson(ReplicatorScriptFromJson(aText)); }},
      {QStringLiteral("identifier-values"),
       [](const QByteArray& aText) { return IdentifierValuesToJson(IdentifierValuesFromJson(aText)); }},
  };
  return kinds;
}

QString KindNames()
{
  QStringList names;
  for (const TCodecKind& kind : CodecKinds()) {
    names.append(kind.Name);
  }
  return names.join(QStringLiteral(", "));
}

int RunCodec(const QStringList& aArguments)
{
  const QString usage =
      QStringLiteral("usage: corvanti-admin codec normalize --as KIND [FILE|-]\n  KIND: %1\n");
  // Checked before anything else, so --help works at any position and even without an action; it
  // prints to stdout and succeeds, whereas usage errors go to stderr with code 2.
  if (aArguments.contains(QStringLiteral("--help"))) {
    AdminOut(usage.arg(KindNames()));
    return 0;
  }
  if (aArguments.isEmpty() || aArguments.first() != QLatin1String("normalize")) {
    AdminError(QStringLiteral("corvanti-admin codec: unknown or missing action\n") + usage.arg(KindNames()));
    return 2;
  }
  // Skips the action word, which would otherwise count as a positional and use up the single place
  // for an input file.
  const TAdminOptions options(aArguments.mid(1), {QStringLiteral("as")}, {});
  if (!options.IsValid()) {
    AdminError(QStringLiteral("corvanti-admin codec: %1\n").arg(options.Error()) + usage.arg(KindNames()));
    return 2;
  }
  if (options.Positionals().size() > 1) {
    AdminError(QStringLiteral("corvanti-admin codec: give at most one input file\n") +
               usage.arg(KindNames()));
    return 2;
  }
  const QString kindName = options.Value(QStringLiteral("as"));
  // Stays null when --as is missing too: the name is then empty, matches no kind and is reported
  // as unknown.
  const TCodecKind* kind = nullptr;
  for (const TCodecKind& candidate : CodecKinds()) {
    if (candidate.Name == kindName) {
      kind = &candidate;
    }
  }
  if (kind == nullptr) {
    AdminError(QStringLiteral("corvanti-admin codec: unknown kind \"%1\" (one of: %2)\n")
                   .arg(kindName, KindNames()));
    return 2;
  }
  QByteArray content;
  // Without a file the default "-" selects standard input, so "codec normalize --as script" can
  // sit at the end of a pipe.
  if (!AdminReadInput(options.Positionals().value(0, QStringLiteral("-")), content)) {
    return 2;
  }
  AdminOut(kind->Normalize(content) + QLatin1Char('\n'));
  return 0;
}

const TAdminCommandRegistration
    registration({QStringLiteral("codec"),
                  QStringLiteral("codec normalize --as KIND [FILE|-]   read a JSON "
                                 "text as KIND and write the record back\n"),
                  RunCodec});

} // namespace
