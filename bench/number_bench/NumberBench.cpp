// Normalizes a realistic mix of phone numbers for home country 31, area 20, and does the same
// with libphonenumber (parse with region NL, format E.164), so that the two can be compared in
// one run. Prints the throughput ratio and, in builds without sanitizers, the heap allocations
// per number of the wizard.
#include "phone/NumberWizard.h"

#include <benchmark/benchmark.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <QString>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define NUMBER_BENCH_COUNTS_ALLOCATIONS 0
#else
#define NUMBER_BENCH_COUNTS_ALLOCATIONS 1
#endif

#if NUMBER_BENCH_COUNTS_ALLOCATIONS
// Every allocation of the process passes here (QString uses malloc, not operator new).
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
namespace {
std::atomic<long long> gAllocations{0};
}
extern "C" void* malloc(size_t aSize)
{
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(aSize);
}
extern "C" void* calloc(size_t aCount, size_t aSize)
{
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(aCount, aSize);
}
extern "C" void* realloc(void* aPointer, size_t aSize)
{
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(aPointer, aSize);
}
#endif

namespace {

constexpr int kNumberCount = 1000000;

struct TNumbers
{
  std::vector<QString> Texts;
  std::vector<std::string> Utf8;
};

// The kinds of numbers found in customer data, with their share of the mix.
const TNumbers& Numbers()
{
  static const TNumbers numbers = [] {
    std::mt19937 random(20240531);
    const auto digits = [&](int aCount) {
      std::string text;
      for (int index = 0; index < aCount; ++index)
        text += static_cast<char>('0' + random() % 10);
      return text;
    };
    const auto pick = [&](std::initializer_list<const char*> aChoices) {
      return std::string(aChoices.begin()[random() % aChoices.size()]);
    };
    TNumbers result;
    result.Texts.reserve(kNumberCount);
    result.Utf8.reserve(kNumberCount);
    for (int index = 0; index < kNumberCount; ++index) {
      std::string number;
      const int kind = static_cast<int>(random() % 100);
      if (kind < 30) // national, written in many ways
        number = pick({"020-", "(020) ", "010 ", "030-", "06-", "0"}) + digits(3) + pick({" ", "", "-"}) +
                 digits(4);
      else if (kind < 45) // international with "+"
        number = pick({"+31 20 ", "+31 (0)20 ", "+49 30 ", "+44 20 ", "+32 2 ", "+1 212 "}) + digits(3) +
                 " " + digits(4);
      else if (kind < 55) // international without "+"
        number = pick({"0031 20 ", "0049 30 ", "0044 20 ", "0032 2 "}) + digits(7);
      else if (kind < 62) // call links
        number = pick({"callto:+3120", "tel:+3120", "sip:+4930"}) + digits(7) + "?call";
      else if (kind < 67) // URL-encoded
        number = pick({"%2B3120", "%2B31%2020%20", "%2B4930"}) + digits(7);
      else if (kind < 75) // service numbers
        number = pick({"0800 ", "0900-", "0906 ", "0909-"}) + digits(4);
      else if (kind < 85) // short internal numbers
        number = digits(2 + static_cast<int>(random() % 3));
      else // local numbers without area code
        number = digits(7);
      result.Utf8.push_back(number);
      result.Texts.push_back(QString::fromStdString(number));
    }
    return result;
  }();
  return numbers;
}

std::map<std::string, double> gItemsPerSecond;

void BM_NumberWizardInternationalFormat(benchmark::State& aState)
{
  const TNumbers& numbers = Numbers();
  TNumberWizard2013 wizard;
  wizard.SetCountryCode(QStringLiteral("31"));
  wizard.SetAreaCode(QStringLiteral("20"));
  long long allocations = 0;
  for (auto _ : aState) {
#if NUMBER_BENCH_COUNTS_ALLOCATIONS
    const long long before = gAllocations.load();
#endif
    for (const QString& number : numbers.Texts) {
      QString result = wizard.InternationalFormat(number);
      benchmark::DoNotOptimize(result);
    }
#if NUMBER_BENCH_COUNTS_ALLOCATIONS
    allocations += gAllocations.load() - before;
#endif
  }
  aState.SetItemsProcessed(aState.iterations() * kNumberCount);
  aState.counters["allocs_per_number"] =
      static_cast<double>(allocations) / static_cast<double>(aState.iterations() * kNumberCount);
}
BENCHMARK(BM_NumberWizardInternationalFormat)->Unit(benchmark::kMillisecond);

void BM_LibphonenumberParseFormatE164(benchmark::State& aState)
{
  const TNumbers& numbers = Numbers();
  const i18n::phonenumbers::PhoneNumberUtil& util = *i18n::phonenumbers::PhoneNumberUtil::GetInstance();
  std::string result;
  for (auto _ : aState) {
    for (const std::string& number : numbers.Utf8) {
      i18n::phonenumbers::PhoneNumber parsed;
      if (util.Parse(number, "NL", &parsed) == i18n::phonenumbers::PhoneNumberUtil::NO_PARSING_ERROR)
        util.Format(parsed, i18n::phonenumbers::PhoneNumberUtil::E164, &result);
      benchmark::DoNotOptimize(result);
    }
  }
  aState.SetItemsProcessed(aState.iterations() * kNumberCount);
}
BENCHMARK(BM_LibphonenumberParseFormatE164)->Unit(benchmark::kMillisecond);

// Keeps the throughput of each benchmark so the ratio can be printed after the run.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& aRuns) override
  {
    for (const Run& run : aRuns) {
      const auto items = run.counters.find("items_per_second");
      if (items != run.counters.end())
        gItemsPerSecond[run.benchmark_name()] = items->second;
    }
    ConsoleReporter::ReportRuns(aRuns);
  }
};

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  Numbers(); // build the mix before anything is timed
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ours = gItemsPerSecond.find("BM_NumberWizardInternationalFormat");
  const auto theirs = gItemsPerSecond.find("BM_LibphonenumberParseFormatE164");
  if (ours != gItemsPerSecond.end() && theirs != gItemsPerSecond.end() && theirs->second > 0)
    std::printf("number wizard / libphonenumber throughput: %.1f (goal: at least 5)\n",
                ours->second / theirs->second);
#if !NUMBER_BENCH_COUNTS_ALLOCATIONS
  std::printf("allocations are not counted in sanitizer builds\n");
#endif
  benchmark::Shutdown();
  return 0;
}
