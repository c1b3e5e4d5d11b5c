#pragma once

#include <QString>

namespace httplib {
class Server;
}
class TVendorDatabase;

// Contact upload of the configuration web API, used by the synchronization service:
//   POST "/api/contacts" (bearer token) with "UserGuid", "TenantGuid", "IntegrationGuid",
//        "SyncId" and either "Contacts" (an array of {"Number", "Field", "Fields": {label: text}})
//        or "Final": true with "Status" ("Completed" or "Failed") and "Remark";
//   GET  "/api/contacts?userguid=&tenantguid=&integrationguid=" (bearer token) answers
//        {"IntegrationGuid", "RecordCount", "Contacts": [...]}.
// The batches of one synchronization carry the same "SyncId"; a completed run replaces the
// recognition's earlier set and stamps the recognition (record count, synchronized time, next
// update from its interval); a failed run drops what it sent and keeps the earlier set.
// Rows live in the table "contacts" of the services' SQLite file, through a connection of its own.
class TVendorContacts
{
public:
  static void InstallRoutes(httplib::Server& aServer, TVendorDatabase& aDatabase);
};
