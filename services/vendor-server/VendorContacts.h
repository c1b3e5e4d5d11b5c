#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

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
// The batches of one synchronization carry the same "SyncId" and make one run of rows. Only the
// recognition's completed run is its set (what GET answers and counts): a completed run replaces
// the earlier one and stamps the recognition (record count, synchronized time, next update from
// its interval) in one transaction; a failed run drops its rows and keeps the earlier set. Rows
// live in the tables "contact_runs" and "contact_rows" of the services' SQLite file, through a
// connection of their own.
// Seconds between automatic runs for the "AutoUpdateFlags" of a recognition's stored settings;
// 0 for manual synchronization.
std::int64_t SynchronizationIntervalSeconds(const QByteArray& aIntegrationSettings);

class TVendorContacts
{
public:
  // The table of the rows and the settings of the connection that writes them.
  static const char* const SchemaSql;
  static const char* const ConnectionSql;

  // aMaximumBody: the server's limit of a request body.
  static void InstallRoutes(httplib::Server& aServer, TVendorDatabase& aDatabase, std::size_t aMaximumBody);
};
