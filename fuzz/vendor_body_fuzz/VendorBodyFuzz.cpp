// Feeds arbitrary bytes to the readers of the web services' request bodies. The contact upload is
// read without building a document; wherever the body is a well-formed JSON object, what the
// streaming readers make of it must be what the document reader gives (first of repeated members,
// a member of the wrong kind counts as missing, "Fields" exactly as sent).
#include "FuzzCheck.h"

#include "VendorContactUpload.h"
#include "VendorContacts.h"
#include "json/JsonParser.h"
#include "json/JsonTextCache.h"
#include "json/JsonWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Common form for a contact from either reader. The strings own their text, and the defaulted
// comparison covers all three, so comparing two lists also compares their length and order.
struct TContactCopy
{
  QString Number, Field, Fields;
  bool operator==(const TContactCopy&) const = default;
};

// Both sides pass "Fields" through this same parse-and-write step, so spacing between its tokens
// in the body cannot make equal objects compare as different.
QString Written(const TJsonValue& aValue)
{
  TJsonWriter writer;
  writer.Value(aValue);
  return writer.TakeText();
}

// Builds the expected list from the parsed document, in array order. A missing "Contacts", or one
// that is not an array, gives an empty list.
QList<TContactCopy> DocumentContacts(const TJsonValue& aDocument)
{
  QList<TContactCopy> contacts;
  const TJsonValue* list = aDocument.Find(u"Contacts");
  if (list == nullptr || !list->IsArray())
    return contacts;
  for (const TJsonValue& row : list->Elements()) {
    if (!row.IsObject())
      continue;
    TContactCopy contact;
    contact.Number = row.StringMember(u"Number");
    // A row without a usable number yields no contact, matching the check on the streaming side
    // that each contact handed on has one.
    if (contact.Number.isEmpty())
      continue;
    contact.Field = row.StringMember(u"Field");
    const TJsonValue* fields = row.Find(u"Fields");
    // A missing "Fields" or one of another kind, such as [1], becomes {}, because the streaming
    // side must hand on an object for every contact.
    contact.Fields = fields != nullptr && fields->IsObject() ? Written(*fields) : QStringLiteral("{}");
    contacts.append(contact);
  }
  return contacts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  const std::string_view body(reinterpret_cast<const char*>(aData), aSize);
  const QByteArray bytes(body.data(), static_cast<qsizetype>(body.size()));
  // The result is dropped: this call only exercises the reader on the raw bytes.
  SynchronizationIntervalSeconds(bytes);

  const std::optional<TVendorContactUpload::THeader> header = TVendorContactUpload::ReadHeader(body);
  QList<TContactCopy> streamed;
  const QString error =
      TVendorContactUpload::ReadContacts(body, [&](const TVendorContactUpload::TContact& aContact) {
        FuzzCheck(!aContact.Number.empty(), "a contact without a number");
        // Parsing the slice by itself shows that it starts and ends exactly at the object's
        // bounds.
        const std::optional<TJsonValue> fields =
            ParseJson(QByteArray(aContact.Fields.data(), static_cast<qsizetype>(aContact.Fields.size())));
        FuzzCheck(fields && fields->IsObject(), "\"Fields\" handed on is not the object sent");
        streamed.append(
            {JsonTextFromUtf8(aContact.Number.data(), aContact.Number.size()),
             JsonTextFromUtf8(aContact.Field.data(), aContact.Field.size()),
             Written(*fields)});
        return true;
      });

  // The document parser gets the body without a leading UTF-8 byte order mark, while the streaming
  // readers get it whole. For EF BB BF 7B 7D it parses "{}". A body under three bytes just fails
  // the comparison, as substr shortens the piece.
  const std::string_view withoutMark =
      body.substr(0, 3) == std::string_view("\xEF\xBB\xBF", 3) ? body.substr(3) : body;
  const std::optional<TJsonValue> document =
      ParseJson(QByteArray(withoutMark.data(), static_cast<qsizetype>(withoutMark.size())));
  // The readers are compared only where both accept the body; the checks inside the callback have
  // already run for any other input.
  if (!document || !document->IsObject() || !error.isEmpty())
    return 0;
  // Must come before the header is dereferenced below.
  FuzzCheck(header.has_value(), "a JSON object was not read as an upload");
  FuzzCheck(header->UserGuid == document->StringMember(u"UserGuid"), "UserGuid differs");
  FuzzCheck(header->TenantGuid == document->StringMember(u"TenantGuid"), "TenantGuid differs");
  FuzzCheck(header->IntegrationGuid == document->StringMember(u"IntegrationGuid"), "IntegrationGuid differs");
  FuzzCheck(header->SyncId == document->StringMember(u"SyncId"), "SyncId differs");
  const TJsonValue* finalMember = document->Find(u"Final");
  // Only a JSON true counts as final; the text "true" or the number 1 gives false.
  FuzzCheck(header->Final ==
                (finalMember != nullptr && finalMember->IsBoolean() && finalMember->BooleanValue()),
            "Final differs");
  // Status and remark are read in full only for a final report.
  if (header->Final) {
    FuzzCheck(header->Status == document->StringMember(u"Status"), "Status differs");
    FuzzCheck(header->Remark == document->StringMember(u"Remark"), "Remark differs");
  }
  const TJsonValue* contacts = document->Find(u"Contacts");
  // An empty array still counts as having contacts, whereas null does not.
  FuzzCheck(header->HasContacts == (contacts != nullptr && contacts->IsArray()), "HasContacts differs");
  FuzzCheck(streamed == DocumentContacts(*document), "the contacts differ");
  return 0;
}
