// Feeds arbitrary bytes to the JSON document layer and every reply reader. Besides crashes and
// sanitizer findings it checks that reading is stable: what a reader made of the input, written
// and read again, gives the same record (so the writer and the reader agree on every value the
// reader can produce).
#include "communication/CommunicationJsonReader.h"
#include "communication/CommunicationJsonWriter.h"
#include "json/JsonParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool aCondition, const char* aWhat)
{
  if (!aCondition) {
    std::fprintf(stderr, "json_fuzz: %s\n", aWhat);
    std::abort();
  }
}

template <typename TRead, typename TWrite>
void CheckStable(const QByteArray& aInput, TRead aRead, TWrite aWrite, const char* aWhat)
{
  const QString first = aWrite(aRead(aInput));
  const QString second = aWrite(aRead(first.toUtf8()));
  Check(first == second, aWhat);
  for (const QChar character : first) {
    Check(character.unicode() >= 0x20 && character.unicode() <= 0x7F, "writer output is not printable ASCII");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  const QByteArray input(reinterpret_cast<const char*>(aData), static_cast<qsizetype>(aSize));
  const auto document = ParseJson(input);
  // The streaming list reader must make the same records as the document readers.
  for (const bool numeric : {false, true}) {
    const auto reference = document ? ReadReplicatorListResult(*document, numeric)
                                    : TCorvanti2014CommunicationEventReplicatorListResultRecord{};
    const auto streamed = numeric ? EventReplicatorListResultFromJsonNumericDates(input)
                                  : EventReplicatorListResultFromJson(input);
    Check(EventReplicatorListResultToJson(streamed, numeric) ==
              EventReplicatorListResultToJson(reference, numeric),
          "streaming list reader disagrees with the document readers");
  }
  CheckStable(
      input, [](const QByteArray& aText) { return EventGetTokenResultFromJson(aText); },
      [](const auto& aRecord) { return EventGetTokenResultToJson(aRecord); }, "token result not stable");
  CheckStable(
      input, [](const QByteArray& aText) { return EventProductResultFromJson(aText); },
      [](const auto& aRecord) { return EventProductResultToJson(aRecord); }, "product result not stable");
  CheckStable(
      input, [](const QByteArray& aText) { return EventReplicatorListResultFromJson(aText); },
      [](const auto& aRecord) { return EventReplicatorListResultToJson(aRecord, false); },
      "list reply not stable");
  CheckStable(
      input, [](const QByteArray& aText) { return EventReplicatorListResultFromJsonNumericDates(aText); },
      [](const auto& aRecord) { return EventReplicatorListResultToJson(aRecord, true); },
      "numeric list reply not stable");
  CheckStable(
      input, [](const QByteArray& aText) { return ReplicatorScriptFromJson(aText); },
      [](const auto& aRecord) { return ReplicatorScriptToJson(aRecord); }, "script not stable");
  CheckStable(
      input, [](const QByteArray& aText) { return IdentifierValuesFromJson(aText); },
      [](const auto& aRecord) { return IdentifierValuesToJson(aRecord); }, "identifier values not stable");
  return 0;
}
