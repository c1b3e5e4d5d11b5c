#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string_view>

// Reads a contact upload of the synchronization service without building a document: a run of
// a million rows arrives in large batches, and the store takes the rows one by one as they are
// read, from buffers reused for every row.
//
// The upload is one JSON object: "UserGuid", "TenantGuid", "IntegrationGuid", "SyncId" (texts),
// "Final" (boolean), "Status", "Remark" (texts) and "Contacts", an array of
// {"Number": text, "Field": text, "Fields": object}. As everywhere, the first of repeated members
// counts and a member of the wrong kind counts as missing.
class TVendorContactUpload
{
public:
  struct THeader
  {
    QString UserGuid, TenantGuid, IntegrationGuid, SyncId, Status, Remark;
    bool Final = false;
    bool HasContacts = false; // "Contacts" is an array
  };
  struct TContact
  {
    std::string_view Number, Field; // UTF-8, valid only during the call
    std::string_view Fields;        // the object's JSON text as sent, "{}" when there is none
  };
  using TContactEvent = std::function<bool(const TContact& aContact)>; // false stops the reading

  // The members besides the contacts. Reads only as far as it needs when the contacts come last;
  // nullopt when the text is not a JSON object (as far as it was read).
  static std::optional<THeader> ReadHeader(std::string_view aBody);
  // Hands every contact with a non-empty number to aContact, in order. Error text, empty when
  // the whole text was well-formed JSON and every call answered true.
  static QString ReadContacts(std::string_view aBody, const TContactEvent& aContact);
};
