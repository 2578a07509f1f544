// The command line: split into arguments, then applied to the run parameters.
#include "FuzzSupport.h"

#include "app/RunParams.h"

#include <cstdlib>

namespace {

class RecordingHost : public TRunParamsHost
{
public:
    QStringList log;
    void addFile(const QString &path) override { log << path; }
    void loadFileList(const QString &path) override { log << path; }
    void loadDefaultProfile() override { log << QStringLiteral("default"); }
    void loadProfile(const QString &path) override { log << path; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes;
    if (!FuzzSupport::take(data, size, &bytes))
        return -1;
    const QStringList args = SplitCommandLine(QString::fromUtf8(bytes));
    for (const QString &a : args) {
        // Quotes only group; blanks only separate.
        // A quoted stretch of blanks trims down to an empty argument, which is kept as written.
        if (a.contains(QLatin1Char('"')) || FuzzSupport::hasOuterBlank(a))
            std::abort();
    }

    static TAppParams defaults = [] {
        TAppParams p;
        InitAppParams(p, FuzzSupport::scratchPath(QStringLiteral("app")));
        return p;
    }();
    TAppParams params = defaults;
    RecordingHost host;
    const QStringList rest = args.mid(1);
    const QStringList unknown = ParseRunParams(rest, params, host);
    for (const QString &u : unknown) {
        if (!rest.contains(u))
            std::abort();
    }
    const TRunParams &run = params.RunParams;
    if (run.Overwrite != opRename && run.Overwrite != opOverwrite && run.Overwrite != opSkip &&
        run.Overwrite != opUpdate)
        std::abort();
    return 0;
}
