// tessaly's command line: the input split on NUL bytes into arguments, parsed
// as tessalyMain parses them before anything else, the usage text written
// (silenced) where the program would write it.
#include "tests/fuzz/common/fuzzargs.h"
#include "tests/fuzz/common/fuzzinit.h"
#include "tessaly/rwreportarguments.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzArgs args("tessaly", data, size);
    RWReportArguments arguments(args.argc(), args.argv());
    switch (arguments.getState()) {
    case RWReportArguments::BadUsage:
    case RWReportArguments::Help:
        RWReportArguments::usage(args.argv()[0]);
        return 0;
    case RWReportArguments::Version:
        return 0;
    default:
        break;
    }
    for (int key = RWReportArguments::Listen; key <= RWReportArguments::CommandInterpreterNG; ++key) {
        const auto option = RWReportArguments::RWReportOption(key);
        if (arguments.hasOption(option))
            arguments.getOption(option).toInt(nullptr, 10);
    }
    return 0;
}
