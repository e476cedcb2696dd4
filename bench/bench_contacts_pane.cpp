// Speed of the contacts pane's rows: an address-book folder of 100,000 cards (100 files of
// 1,000) read by the platform's AddressBook on its thread and shown by the address-book source
// (filled and sorted by last name as the cards come): the time to the first rows shown and to
// all rows shown, then the search "smi" over the same rows.
#include "AddressBook.h"
#include "ContactSources.h"
#include "UserDefaults.h"
#include "VCardCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 100;
constexpr int kCardsPerFile = 1000;

const QString &folder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString contacts = dir.path() + QStringLiteral("/contacts");
        QDir().mkpath(contacts);
        for (int f = 0; f < kFiles; ++f) {
            QList<lw::Person> persons;
            for (int i = 0; i < kCardsPerFile; ++i) {
                const int n = f * kCardsPerFile + i;
                lw::Person p;
                p.setValue(QStringLiteral("First%1").arg(n), lw::kABFirstNameProperty);
                p.setValue(QStringLiteral("Name%1").arg((n * 7919) % 100000), lw::kABLastNameProperty);
                p.setValue(n % 10 == 0 ? QStringLiteral("Blacksmith Inc.") : QStringLiteral("Acme"),
                           lw::kABOrganizationProperty);
                lw::MultiValue addresses;
                addresses.addValue(
                    QVariantMap{{lw::kABAddressStreetKey, QStringLiteral("%1 Main St").arg(n)},
                                {lw::kABAddressCityKey, QStringLiteral("Springfield")},
                                {lw::kABAddressZIPKey, QStringLiteral("62704")},
                                {lw::kABAddressCountryKey, QStringLiteral("USA")}},
                    lw::kABAddressWorkLabel);
                p.setValue(QVariant::fromValue(addresses), lw::kABAddressProperty);
                persons.append(p);
            }
            QFile file(contacts + QStringLiteral("/cards%1.vcf").arg(f));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(lw::VCardCodec::write(persons));
            }
        }
        return contacts;
    }();
    return path;
}

// Runs the event loop until `done`, as the window would while the book loads.
template <typename Done>
void spin(Done done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void rowsShown(benchmark::State &state, bool all)
{
    QTemporaryDir settings;
    lw::UserDefaults defaults(settings.path() + QStringLiteral("/Defaults.plist"));
    const QString path = folder();
    for (auto _ : state) {
        auto book = std::make_unique<lw::AddressBook>(path, defaults);
        auto source = std::make_unique<lw::AddressBookSource>(book.get(), &defaults);
        source->updateTableContent();
        if (all) {
            spin([&] { return !book->isLoading(); });
        } else {
            spin([&] { return source->model().rowCount() > 0; });
        }
        benchmark::DoNotOptimize(source->model().rowCount());
        state.PauseTiming(); // stopping a read that runs is not what is measured
        source.reset();
        book.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles * kCardsPerFile);
}

void BM_AddressBookFirstRows(benchmark::State &state)
{
    rowsShown(state, false);
}
BENCHMARK(BM_AddressBookFirstRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AddressBookAllRows(benchmark::State &state)
{
    rowsShown(state, true);
}
BENCHMARK(BM_AddressBookAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortAndSearchRows(benchmark::State &state)
{
    QTemporaryDir settings;
    lw::UserDefaults defaults(settings.path() + QStringLiteral("/Defaults.plist"));
    lw::AddressBook book(folder(), defaults);
    book.waitForLoaded();
    lw::AddressBookSource source(&book, &defaults);
    source.updateTableContent();
    for (auto _ : state) {
        source.model().setFilter(QStringLiteral("smi"));
        benchmark::DoNotOptimize(source.model().rowCount());
        source.model().setFilter(QString());
    }
}
BENCHMARK(BM_SortAndSearchRows)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
