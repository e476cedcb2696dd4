#pragma once
// FTKeyValueObserver: receives the key-value will-change and did-change notices that the model
// sends around a change of one of its values ("originX", "documentType", …). The user
// interface implements it (the design objects' wrappers, the document window's controller);
// the model only calls it and never owns it.

#include <QString>

namespace lw {

class FTKeyValueObserver
{
public:
    virtual ~FTKeyValueObserver() = default;
    virtual void willChangeValueForKey(const QString &key) = 0;
    virtual void didChangeValueForKey(const QString &key) = 0;
};

} // namespace lw
