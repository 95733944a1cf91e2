// The radio commands: tune the receiver through rigctld, and ask what it is
// tuned to. They wait on the radio (2 s to connect, 2 s for each reply).

#include <cmath>

#include <QJsonArray>
#include <QJsonObject>

#include "Arguments.h"
#include "Commands.h"
#include "query/EntryChecks.h"
#include "query/Listings.h"
#include "radio/RadioSettings.h"
#include "radio/RigClient.h"
#include "store/Clock.h"
#include "store/OleDate.h"
#include "store/Regional.h"

namespace cli {

namespace {

// The radio that --radio names, else the one set up in the program.
std::optional<radio::Endpoint> endpointOption(CliContext& context, Arguments& arguments)
{
    const std::optional<QString> text = arguments.value(QStringLiteral("--radio"));
    if (!text)
        return radio::QSettingsRadioSettings(context.session.settingsService()).read().endpoint;
    const std::optional<radio::Endpoint> endpoint = radio::Endpoint::parse(*text);
    if (!endpoint)
        arguments.fail(
            QStringLiteral("option --radio: \"%1\" is not HOST:PORT with a port 1..65535")
                .arg(query::quotedText(*text)));
    return endpoint;
}

// The radio's error on stderr.
int radioFailed(CliContext& context, const radio::RigReply& reply)
{
    context.err << reply.error << Qt::endl;
    return ExitRadio;
}

QJsonObject jsonFrequency(const radio::RigReply& reply)
{
    return {{QStringLiteral("hz"), reply.hz},
            {QStringLiteral("khz"), static_cast<double>(reply.hz) / 1000.0}};
}

} // namespace

int runTune(CliContext& context, Arguments& arguments)
{
    const std::optional<radio::Endpoint> endpoint = endpointOption(context, arguments);
    const bool setAm = !arguments.flag(QStringLiteral("--no-mode"));
    const std::optional<QString> text = arguments.positional(QStringLiteral("KHZ"));
    // Up to 10 GHz, to the hertz (0 for no number, which is refused like a
    // frequency that rounds to 0 Hz).
    const double khz = text ? context.regional.readDecimal(*text).value_or(0) : 0;
    const qint64 hz = khz > 0 && khz <= 1e7 ? std::llround(khz * 1000.0) : 0;
    if (text && hz < 1)
        arguments.fail(
            QStringLiteral("KHZ: \"%1\" is no frequency in kHz").arg(query::quotedText(*text)));
    if (const int bad = checkArguments(context, arguments))
        return bad;

    const radio::RigReply reply =
        radio::waitFor(*endpoint, {}, [&](radio::RigClient& client) { client.tune(hz, setAm); });
    if (!reply.ok())
        return radioFailed(context, reply);
    if (context.json)
        printJson(context, jsonFrequency(reply));
    else
        printLines(context, {QStringLiteral("The radio is on %1.").arg(radio::khzText(reply.hz))});
    return ExitOk;
}

int runRadio(CliContext& context, Arguments& arguments)
{
    const std::optional<radio::Endpoint> endpoint = endpointOption(context, arguments);
    store::ScheduleStore& scheduleStore = context.session.store();
    if (const int bad = checkArguments(context, arguments))
        return bad;
    if (const int failed = openForReading(context))
        return failed;

    const radio::RigReply reply =
        radio::waitFor(*endpoint, {}, [](radio::RigClient& client) { client.readState(); });
    if (!reply.ok())
        return radioFailed(context, reply);
    // The frequency search of the rounded kHz, as "Follow the radio" runs it.
    const qint64 khz = (reply.hz + 500) / 1000;
    const store::Result<QStringList> listed = query::frequencySearchLines(
        scheduleStore, static_cast<double>(khz), store::ole::dayNumberOf(context.clock.today()));
    if (!listed)
        return readFailure(context, listed);
    const QStringList& lines = *listed;

    if (context.json) {
        QJsonObject document = jsonFrequency(reply);
        document.insert(QStringLiteral("mode"), reply.mode);
        document.insert(QStringLiteral("passband"), reply.passband);
        document.insert(QStringLiteral("lines"), QJsonArray::fromStringList(lines));
        printJson(context, document);
        return ExitOk;
    }
    QStringList out{QStringLiteral("Frequency: %1").arg(radio::khzText(reply.hz)),
                    QStringLiteral("Mode: %1 (passband %2 Hz)").arg(reply.mode).arg(reply.passband),
                    QString()};
    out.append(lines);
    printLines(context, out);
    return ExitOk;
}

} // namespace cli
