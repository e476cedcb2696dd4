// libFuzzer target: the XML layout resources. The quick scanner must give the general XML
// reader's answer, and the layout and paper readers must take whatever tree comes out.
#include "FuzzSupport.h"

#include "LayoutResourceReader.h"

namespace {

using Node = lw::LayoutResourceReader::Node;

bool sameTree(const Node &a, const Node &b)
{
    if (a.name != b.name || a.text != b.text || a.hasContent != b.hasContent ||
        a.children.size() != b.children.size()) {
        return false;
    }
    for (size_t i = 0; i < a.children.size(); ++i) {
        if (!sameTree(a.children[i], b.children[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml = lwfuzz::bytesOf(data, size);
    QString quickError;
    QString generalError;
    const auto quick = lw::LayoutResourceReader::parse(xml, &quickError);
    const auto general = lw::LayoutResourceReader::parseGeneral(xml, &generalError);
    if (bool(quick) != bool(general)) {
        lwfuzz::failCheck("the two XML readers disagree on:", quick ? generalError : quickError);
    }
    if (!quick) {
        if (quickError.isEmpty()) {
            lwfuzz::failCheck("refused without a message");
        }
        return 0;
    }
    if (!sameTree(*quick, *general)) {
        lwfuzz::failCheck("the two XML readers build different trees");
    }
    const QString name = QStringLiteral("fuzz");
    for (const lw::documentType type : {lw::documentType(0), lw::documentType(1),
                                        lw::documentType(45)}) {
        const lw::LayoutList layouts = lw::LayoutResourceReader::readLayouts(*quick, type, name);
        if (!layouts.isEmpty() && layouts.first()) {
            const auto found = lw::LayoutResourceReader::findLayout(
                xml, type, layouts.first()->Manufacturer(), layouts.first()->ID());
            if (found && !*found) {
                lwfuzz::failCheck("a listed layout is not found");
            }
        }
    }
    (void)lw::LayoutResourceReader::readPageSizes(*quick, name);
    return 0;
}
