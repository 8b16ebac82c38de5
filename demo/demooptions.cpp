#include "demooptions.h"

#include <optional>

namespace {

std::optional<long long> wholeNumber(const QString &text, long long lowest, long long highest)
{
    bool ok = false;
    const long long value = text.toLongLong(&ok, 10);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// Reads one --fault value into `faults`; returns an error line, or an empty text.
QString applyFault(const QString &faultText, DemoOptions::Faults &faults)
{
    const qsizetype colon = faultText.indexOf(u':');
    const QString name = colon < 0 ? faultText : faultText.first(colon);
    const QString argument = colon < 0 ? QString() : faultText.sliced(colon + 1);
    const bool takesArgument = name == u"slow" || name == u"status";
    if (takesArgument == (colon < 0))
        return takesArgument ? u"--fault %1 needs an argument (%1:N)"_qs.arg(name)
                             : u"--fault %1 takes no argument"_qs.arg(name);

    if (name == u"slow") {
        const auto ms = wholeNumber(argument, 1, 600000);
        if (!ms)
            return u"--fault slow:MS needs MS between 1 and 600000, not \"%1\""_qs.arg(argument);
        faults.slowMs = int(*ms);
    } else if (name == u"status") {
        const auto code = wholeNumber(argument, 400, 599);
        if (!code)
            return u"--fault status:CODE needs an error status 400 to 599, not \"%1\""_qs.arg(
                argument);
        faults.appliedStatus = int(*code);
    } else if (name == u"reset") {
        faults.appliedReset = true;
    } else if (name == u"hang") {
        faults.appliedHang = true;
    } else if (name == u"badbytes") {
        faults.appliedBadBytes = true;
    } else if (name == u"loginpage") {
        faults.appliedLoginPage = true;
    } else if (name == u"huge") {
        faults.hugeList = true;
    } else if (name == u"nomarkers") {
        faults.noMarkers = true;
    } else {
        return u"unknown fault \"%1\" (known: slow:MS, status:CODE, reset, hang, badbytes, huge, "
               "nomarkers, loginpage)"_qs.arg(name);
    }
    return {};
}

} // namespace

QString DemoOptions::usage()
{
    return u"usage: mossbell-demo-service [--port N] [--log FILE] [--seed N] [--daily-limit N] "
           "[--password TEXT] [--pages N --offers-per-page M] [--fault NAME[:ARG]]..."_qs;
}

std::variant<DemoOptions, QString> DemoOptions::parse(const QStringList &arguments)
{
    DemoOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        static const QStringList known = {u"--port"_qs,
                                          u"--log"_qs,
                                          u"--seed"_qs,
                                          u"--daily-limit"_qs,
                                          u"--password"_qs,
                                          u"--pages"_qs,
                                          u"--offers-per-page"_qs,
                                          u"--fault"_qs};
        if (!known.contains(option))
            return u"unknown option \"%1\"; %2"_qs.arg(option, usage());
        if (i + 1 >= arguments.size())
            return u"%1 needs a value; %2"_qs.arg(option, usage());
        const QString value = arguments.at(++i);

        if (option == u"--port") {
            const auto port = wholeNumber(value, 0, 65535);
            if (!port)
                return u"--port needs a number from 0 to 65535, not \"%1\""_qs.arg(value);
            options.port = quint16(*port);
        } else if (option == u"--log") {
            if (value.isEmpty())
                return u"--log needs a file name"_qs;
            options.logFile = value;
        } else if (option == u"--seed") {
            const auto seed = wholeNumber(value, 0, 4294967295LL);
            if (!seed)
                return u"--seed needs a number from 0 to 4294967295, not \"%1\""_qs.arg(value);
            options.seed = quint32(*seed);
        } else if (option == u"--daily-limit") {
            const auto limit = wholeNumber(value, 0, 100000);
            if (!limit)
                return u"--daily-limit needs a number from 0 to 100000, not \"%1\""_qs.arg(value);
            options.dailyLimit = int(*limit);
        } else if (option == u"--password") {
            if (value.isEmpty())
                return u"--password needs a non-empty text"_qs;
            options.password = value;
        } else if (option == u"--pages") {
            const auto pages = wholeNumber(value, 1, 1000);
            if (!pages)
                return u"--pages needs a number from 1 to 1000, not \"%1\""_qs.arg(value);
            options.pages = int(*pages);
        } else if (option == u"--offers-per-page") {
            const auto offers = wholeNumber(value, 4, 100);
            if (!offers)
                return u"--offers-per-page needs a number from 4 to 100, not \"%1\""_qs.arg(value);
            options.offersPerPage = int(*offers);
        } else { // --fault
            const QString error = applyFault(value, options.faults);
            if (!error.isEmpty())
                return error;
        }
    }
    if ((options.pages == 0) != (options.offersPerPage == 0))
        return u"--pages and --offers-per-page go together"_qs;
    return options;
}
