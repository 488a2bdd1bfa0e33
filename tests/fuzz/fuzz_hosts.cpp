// hosts.xml as a user's disk may hold it: any bytes, read, queried and
// written back when changed.
#include "exe-monitor/config/authorizedhostsmanager.h"
#include "tests/fuzz/common/fuzzinit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Widgets);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString fileName = FuzzInit::writeScratchFile(QStringLiteral("hosts.xml"), data, size);
    if (fileName.isEmpty())
        return 0;

    AuthorizedHostsManager* hosts = AuthorizedHostsManager::getInstance();
    hosts->reInitialize(fileName);
    hosts->isAuthorized(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"), QStringLiteral("AAAA"));
    hosts->addHost(QStringLiteral("10.0.0.1"), QStringLiteral("runtime"), QStringLiteral("q83v"));
    hosts->serialize();
    hosts->toString();
    return 0;
}
