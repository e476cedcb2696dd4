// Speed of vCard reading and writing: importing a large vCard file or address-book folder
// reads every card through VCardCodec; the command line's --contacts reads a whole file through
// ContactFileReader (told apart by content, cards split, persons kept).
#include "ContactFileReader.h"
#include "PersonList.h"
#include "VCardCodec.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A typical card from the system address book: names, company, two phones, two e-mails, a
// work address with country code, a note, categories and ids.
QByteArray sampleCards(int count)
{
    QList<lw::Person> persons;
    persons.reserve(count);
    for (int i = 0; i < count; ++i) {
        lw::Person p;
        p.setValue(QStringLiteral("First%1").arg(i), lw::kABFirstNameProperty);
        p.setValue(QStringLiteral("Müller-%1").arg(i), lw::kABLastNameProperty);
        p.setValue(QStringLiteral("Acme, Inc."), lw::kABOrganizationProperty);
        p.setValue(QStringLiteral("Sales"), lw::kABDepartmentProperty);
        lw::MultiValue phones;
        phones.addValue(QStringLiteral("+1 555 %1").arg(i, 7, 10, QLatin1Char('0')),
                        lw::kABPhoneWorkLabel);
        phones.addValue(QStringLiteral("+1 555 %1").arg(i + 1, 7, 10, QLatin1Char('0')),
                        lw::kABPhoneMobileLabel);
        p.setValue(QVariant::fromValue(phones), lw::kABPhoneProperty);
        lw::MultiValue mails;
        mails.addValue(QStringLiteral("first%1@acme.example").arg(i), lw::kABEmailWorkLabel);
        mails.addValue(QStringLiteral("first%1@home.example").arg(i), QStringLiteral("private"));
        p.setValue(QVariant::fromValue(mails), lw::kABEmailProperty);
        lw::MultiValue addresses;
        addresses.addValue(
            QVariantMap{{lw::kABAddressStreetKey, QStringLiteral("%1 Main St").arg(i)},
                        {lw::kABAddressCityKey, QStringLiteral("Springfield")},
                        {lw::kABAddressStateKey, QStringLiteral("IL")},
                        {lw::kABAddressZIPKey, QStringLiteral("62704")},
                        {lw::kABAddressCountryKey, QStringLiteral("USA")},
                        {lw::kABAddressCountryCodeKey, QStringLiteral("us")}},
            lw::kABAddressWorkLabel);
        p.setValue(QVariant::fromValue(addresses), lw::kABAddressProperty);
        p.setValue(QStringLiteral("Met at the fair; likes labels,\nand long notes."),
                   lw::kABNoteProperty);
        p.setCategories({QStringLiteral("Customers")});
        persons.append(p);
    }
    return lw::VCardCodec::write(persons);
}

void BM_VCardRead(benchmark::State &state)
{
    const QByteArray data = sampleCards(int(state.range(0)));
    for (auto _ : state) {
        const QList<lw::Person> persons = lw::VCardCodec::read(data);
        benchmark::DoNotOptimize(persons.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_VCardRead)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ContactFileVCard(benchmark::State &state)
{
    const QByteArray data = sampleCards(int(state.range(0)));
    for (auto _ : state) {
        const lw::ContactFileReader::Result read = lw::ContactFileReader::readData(data);
        benchmark::DoNotOptimize(read.persons.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ContactFileVCard)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same from a file, as --contacts reads it: piece by piece.
void BM_ContactFileVCardFromFile(benchmark::State &state)
{
    const QByteArray data = sampleCards(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contacts.vcf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush()) {
        state.SkipWithError("cannot write the contact file");
        return;
    }
    file.close();
    for (auto _ : state) {
        const lw::ContactFileReader::Result read = lw::ContactFileReader::readFile(path);
        benchmark::DoNotOptimize(read.persons.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ContactFileVCardFromFile)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the merge pays per label for holding persons packed: one person unpacked.
void BM_PersonListAt(benchmark::State &state)
{
    const lw::PersonList persons = lw::VCardCodec::read(sampleCards(1000));
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(persons.at(i));
        i = (i + 1) % persons.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["packed bytes/person"] = double(persons.packedBytes()) / double(persons.size());
}
BENCHMARK(BM_PersonListAt);

void BM_VCardWrite(benchmark::State &state)
{
    const QList<lw::Person> persons = lw::VCardCodec::read(sampleCards(int(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(lw::VCardCodec::write(persons));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VCardWrite)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
