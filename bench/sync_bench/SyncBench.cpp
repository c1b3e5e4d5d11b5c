// sync_bench: one synchronization of a 1,000,000-row export file into the reference web services
// (read, normalize, upload over TLS on loopback), and the wizard's 50-row preview of the same
// file beside reading 50 lines with head(1).
#include "SyncJob.h"
#include "TextFileDatasource.h"
#include "VendorServerHarness.h"

#include "communication/CommunicationJsonWriter.h"
#include "communication/JsonParser.h"
#include "communication/WebapiClient2018.h"
#include "platform/SystemIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int RowCount = 1000000;

struct TBenchEnvironment
{
  QTemporaryDir Folder;
  QString ExportFile;
  TVendorServerHarness Harness;
  TVendorServerProcess Vendor;
  QString Token, IntegrationGuid, Error;

  TBenchEnvironment()
  {
    ExportFile = QDir(Folder.path()).filePath(QStringLiteral("export.csv"));
    QFile file(ExportFile);
    if (!file.open(QIODevice::WriteOnly)) {
      Error = QStringLiteral("cannot write the export file");
      return;
    }
    QByteArray block;
    file.write("Name;Phone;Mobile;Email\n");
    for (int row = 0; row < RowCount; ++row) {
      block += "Contact " + QByteArray::number(row) + ";020-" + QByteArray::number(1000000 + row % 9000000) +
               ";+31 6 " + QByteArray::number(10000000 + row) + ";c" + QByteArray::number(row) +
               "@example.com\n";
      if (block.size() > (1 << 20)) {
        file.write(block);
        block.clear();
      }
    }
    file.write(block);
    file.close();

    Error = Harness.Prepare();
    if (Error.isEmpty())
      Error = Vendor.Start(Harness, Harness.CertificateFile(QStringLiteral("localhost-chain.pem")));
    if (!Error.isEmpty())
      return;
    qputenv("CORVANTI_PINNED_FINGERPRINTS", Harness.Pins().join(QLatin1Char(',')).toLatin1());
    try {
      TWebapiClient2018 client;
      TCorvanti2014CommunicationCommandGetTokenRecord request;
      request.ProductName = QStringLiteral("Corvanti");
      const auto token =
          ParseJson(client.Post(Vendor.Url() + QStringLiteral("signin/api/token"), Harness.Username(),
                                Harness.Password(), CommandGetTokenToJson(request), 10000));
      Token = token ? token->Find(u"SecurityToken")->Text() : QString();
      TCorvanti2014CommunicationCommandIntegrationCreateRecord create;
      create.UserGuid = Harness.UserGuid();
      create.TenantGuid = Harness.TenantGuid();
      create.ComputerName = TSystemIdentity::ComputerName();
      create.IntegrationSettings.ApplicationName = QStringLiteral("Bench");
      create.IntegrationSettings.DatasourceType = QStringLiteral("csv/text file");
      const auto list = ParseJson(client.Post(Vendor.Url() + QStringLiteral("api/integration"), Token,
                                              CommandIntegrationCreateToJson(create), 10000));
      if (list)
        for (const TJsonValue& info : list->Find(u"InfoRecords")->Elements())
          if (info.Find(u"ApplicationName")->Text() == QLatin1String("Bench"))
            IntegrationGuid = info.Find(u"ReplicatorId")->Text();
    } catch (const std::exception& aError) {
      Error = QString::fromLocal8Bit(aError.what());
    }
    if (Error.isEmpty() && IntegrationGuid.isEmpty())
      Error = QStringLiteral("the bench recognition was not created");
  }
};

TBenchEnvironment& Environment()
{
  static TBenchEnvironment environment;
  return environment;
}

TSyncJob::TInput JobInput()
{
  TBenchEnvironment& environment = Environment();
  TSyncJob::TInput input;
  input.Recognition.ReplicatorId = environment.IntegrationGuid;
  input.Recognition.DatasourceType = QStringLiteral("csv/text file");
  input.Recognition.NumberSettings = {{QStringLiteral("CountryCode"), QStringLiteral("31")},
                                      {QStringLiteral("AreaCode"), QStringLiteral("20")}};
  const std::pair<const char*, const char*> fields[] = {
      {"Name", "Name"}, {"Phone", "Phone number"}, {"Mobile", "Phone number"}, {"Email", "Email"}};
  for (const auto& [name, type] : fields) {
    TCorvanti2014CommunicationReplicatorDatasourceFieldRecord field;
    field.FieldLabel = field.Identifier = QString::fromLatin1(name);
    field.FieldType = QString::fromLatin1(type);
    input.Recognition.DatasourceFields << field;
  }
  input.DatasourceSettings = {{QStringLiteral("filename"), environment.ExportFile}};
  input.ConfigBaseUrl = environment.Vendor.Url() + QStringLiteral("api/");
  input.SecurityToken = environment.Token;
  input.UserGuid = environment.Harness.UserGuid();
  input.TenantGuid = environment.Harness.TenantGuid();
  return input;
}

double PeakRssMiB()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_SynchronizeMillionRows(benchmark::State& aState)
{
  if (!Environment().Error.isEmpty()) {
    aState.SkipWithError(Environment().Error.toStdString().c_str());
    return;
  }
  qint64 records = 0;
  for (auto _ : aState) {
    TSyncJob job(JobInput(), nullptr);
    const QString error = job.Run();
    if (!error.isEmpty()) {
      aState.SkipWithError(error.toStdString().c_str());
      return;
    }
    records = job.RecordCount();
  }
  aState.counters["rows_per_s"] =
      benchmark::Counter(double(RowCount) * double(aState.iterations()), benchmark::Counter::kIsRate);
  aState.counters["records"] = double(records);
  aState.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_SynchronizeMillionRows)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_WizardPreview50Rows(benchmark::State& aState)
{
  const QString file = Environment().ExportFile;
  qint64 bytesRead = 0;
  for (auto _ : aState) {
    const TTextFileDatasource::TPreview preview = TTextFileDatasource::ReadPreview(file, 50);
    if (preview.Rows.size() != 50) {
      aState.SkipWithError("the preview did not give 50 rows");
      return;
    }
    bytesRead = preview.BytesRead;
  }
  aState.counters["bytes_read"] = double(bytesRead);
  aState.counters["file_bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_WizardPreview50Rows)->Unit(benchmark::kMicrosecond);

void BM_Head50Lines(benchmark::State& aState)
{
  const QString file = Environment().ExportFile;
  for (auto _ : aState) {
    QProcess head;
    head.start(QStringLiteral("head"), {QStringLiteral("-n"), QStringLiteral("51"), file});
    head.waitForFinished(10000);
    benchmark::DoNotOptimize(head.readAllStandardOutput());
  }
}
BENCHMARK(BM_Head50Lines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
