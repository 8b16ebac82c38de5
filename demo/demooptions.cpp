/*
 * Turns the command line into a DemoOptions, or into one line of text saying what is wrong.
 * parse() takes the arguments as pairs of option and value and stops at the first mistake. A
 * --fault value goes on to applyFault(), which looks its name up in KnownFaults and lets
 * applyReplyFault() try it before its own branches. Numbers pass through wholeNumber() and trial
 * ids through isTrialIdText(), so a field is written only after its value has been checked. A
 * category id is also compared with the catalogue's list, while a trial id is judged by its digits
 * alone.
 */
#include "demooptions.h"

#include "catalog.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Gives the number only when the whole text is a decimal integer within both bounds, which are
// themselves allowed. Callers choose bounds that fit the field they fill, so their narrowing casts
// to int, quint16 or quint32 lose nothing.
std::optional<long long> wholeNumber(const QString &text, long long lowest, long long highest)
{
    bool ok = false;
    const long long value = text.toLongLong(&ok, 10);
    // An empty text fails the conversion too, so a fault written as "slow:" ends up here with no
    // value.
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// The faults a --fault option can name, with what each one does, for the usage text.
struct KnownFault
{
    // The name, followed by a colon and a placeholder when the fault takes an argument. The colon
    // is not decoration: applyFault() decides by it whether an argument must be given.
    const char16_t *form;
    const char16_t *effect;
};
// The list decides which names are accepted, and the usage text and the "unknown fault" message
// are built from it. A new entry also needs a branch in applyFault() or applyReplyFault(): without
// one the name is accepted, no field is set and no error is returned.
constexpr KnownFault KnownFaults[] = {
    {u"slow:MS", u"every reply comes MS late"},
    {u"status:CODE", u"applied-trials pages answer that error status"},
    {u"reset", u"applied-trials requests get a reset connection"},
    {u"hang", u"applied-trials replies never complete"},
    {u"badbytes", u"applied-trials pages carry bytes that are not GB2312"},
    {u"loginpage", u"applied-trials pages show the login page"},
    {u"huge", u"the list page weighs about 20 MB"},
    {u"nomarkers", u"pages carry none of the texts a reader looks for"},
    {u"shopfail:TRIALID", u"the shop page of that question trial answers 503"},
    {u"shopslow:MS", u"shop item pages come MS late"},
    {u"endless:OCATID", u"no offer of that category ends; pages past its last show none"},
    {u"slowlist:MS", u"the offers of a list page come MS late"},
    {u"latelist:OCATID", u"that category's offers come 20 s late; list pages show late replies"},
    {u"sessionend:N", u"the N-th application ends every session; trial pages then lead to login"},
    {u"verify:N",
     u"after N applications every trial page asks for a verification code; a code entered leads "
     u"back to the trial asked for"},
    {u"submitlogin:N",
     u"after N accepted applications the next submit ends every session and "
     u"its page turns to the login page"},
    {u"refuse:TRIALID", u"the submit of that trial is refused with a message saying why"},
    {u"slowsubmit:MS", u"the answer to a submit comes MS late"},
    {u"alertreply:TRIALID", u"the reply to that trial's submit comes as an alert"},
    {u"busy:TRIALID", u"the submit of that trial is always answered \"too busy, try later\""},
    {u"appliedbefore:TRIALID",
     u"the submit of that trial is answered \"applied for already\", though no list shows it"},
    {u"latelogin:N",
     u"after N accepted applications the next submit ends every session and its page's script "
     u"turns to the login page a while after the reply"},
    {u"mingap:MS",
     u"a submit less than MS after the one before is answered \"too often, try later\" and not "
     u"taken"},
    {u"busywall:N", u"after N answers of the mingap fault every trial page asks for a code"},
    {u"resultpage:TRIALID",
     u"the page of that trial's submit turns to a result page of its own that gives the answer; "
     u"may be given for several trials"},
    {u"silentreply:TRIALID",
     u"the reply to that trial's submit carries no message, and the page shows nothing; may be "
     u"given for several trials"},
    {u"quietlimit",
     u"trial pages never show that today's limit is reached; only the answer to a submit says so"},
    {u"latereply:TRIALID",
     u"the reply to that trial's submit comes 5 s late, after the program's wait for it and before "
     u"its next trial; may be given for several trials"},
    {u"rerender:TRIALID",
     u"the page of that trial writes its reply line anew, with the same words, 2 s after the "
     u"reply; may be given for several trials"},
};

QString faultName(const KnownFault &fault)
{
    // Takes what stands before the first colon: "slow:MS" gives "slow", and "reset", having no
    // colon, comes back whole.
    return QString::fromUtf16(fault.form).section(u':', 0, 0);
}

// Trial ids are four or eight digits; whether one is in the catalogue is the catalogue's to say.
bool isTrialIdText(const QString &text)
{
    // The second group of four is optional only as a whole, so "1234" and "12345678" match while
    // "12345" does not. The expression is static so that it is built once and not for each id.
    static const QRegularExpression trialId(u"^[0-9]{4}([0-9]{4})?$"_s);
    return trialId.match(text).hasMatch();
}

// Reads a fault of the replies to a submit into `faults`: an error line or an empty text, or
// nothing when `name` is not one of them.
std::optional<QString> applyReplyFault(const QString &name, const QString &argument,
                                       DemoOptions::Faults &faults)
{
    // The three possible results are kept apart by the optional: no value means the name belongs
    // to someone else, an empty text means the fault was taken, and any other text is the error to
    // show.
    if (name == u"latelogin") {
        const auto count = wholeNumber(argument, 1, 100000);
        if (!count)
            return u"--fault latelogin:N needs a number of applications from 1, not \"%1\""_s.arg(
                argument);
        faults.lateLoginAfter = int(*count);
        return QString();
    }
    // These four faults may be given for several trials, so each keeps a list. Picking the list by
    // name first lets them share one check and one message, and a null pointer means that the name
    // is none of them.
    QStringList *trials = name == u"resultpage" ? &faults.resultPageTrials
        : name == u"silentreply"                ? &faults.silentReplyTrials
        : name == u"latereply"                  ? &faults.lateReplyTrials
        : name == u"rerender"                   ? &faults.rerenderTrials
                                                : nullptr;
    if (trials) {
        if (!isTrialIdText(argument))
            return u"--fault %1:TRIALID needs a trial id of 4 or 8 digits, not \"%2\""_s.arg(
                name, argument);
        // Appending keeps the trials of earlier --fault options: "resultpage:1234" followed by
        // "resultpage:5678" leaves both in the list.
        trials->append(argument);
        return QString();
    }
    // These faults hold one trial each, so a second option of the same name replaces the trial of
    // the first.
    QString *trial = name == u"alertreply" ? &faults.alertTrial
        : name == u"busy"                  ? &faults.busyTrial
        : name == u"appliedbefore"         ? &faults.appliedBeforeTrial
                                           : nullptr;
    // This must come before the check of the id, because names that applyFault() handles itself
    // also get this far, and their arguments need not be trial ids.
    if (!trial)
        return std::nullopt;
    if (!isTrialIdText(argument))
        return u"--fault %1:TRIALID needs a trial id of 4 or 8 digits, not \"%2\""_s.arg(name,
                                                                                         argument);
    *trial = argument;
    return QString();
}

// Reads one --fault value into `faults`; returns an error line, or an empty text.
QString applyFault(const QString &faultText, DemoOptions::Faults &faults)
{
    // Only the first colon separates, so any later one stays in the argument. Without a colon the
    // argument is empty, just as it is for "slow:", which is why the position is kept for the
    // check further down.
    const qsizetype colon = faultText.indexOf(u':');
    const QString name = colon < 0 ? faultText : faultText.first(colon);
    const QString argument = colon < 0 ? QString() : faultText.sliced(colon + 1);
    const auto known
        = std::find_if(std::cbegin(KnownFaults), std::cend(KnownFaults),
                       [&](const KnownFault &fault) { return faultName(fault) == name; });
    // An unknown name is answered with the forms and not the bare names, so that the message also
    // shows which faults need an argument.
    if (known == std::cend(KnownFaults)) {
        QStringList forms;
        for (const KnownFault &fault : KnownFaults)
            forms.append(QString::fromUtf16(fault.form));
        return u"unknown fault \"%1\" (known: %2)"_s.arg(name, forms.join(u", "_s));
    }
    const QString form = QString::fromUtf16(known->form);
    const bool takesArgument = form.contains(u':');
    // The two sides are equal in just the two wrong cases. "slow" needs an argument and has no
    // colon, so both are true; "reset:1" takes none but has a colon, so both are false. "slow:"
    // gets through here and is turned down later by the range check.
    if (takesArgument == (colon < 0))
        return takesArgument ? u"--fault %1 needs an argument (%2)"_s.arg(name, form)
                             : u"--fault %1 takes no argument"_s.arg(name);

    // A delay of up to ten minutes, for the faults that make replies late.
    const auto delay = [&](int &ms) {
        // The lowest delay is 1 because 0 in the field stands for a fault that was not asked for.
        const auto value = wholeNumber(argument, 1, 600000);
        if (!value)
            return u"--fault %1 needs MS between 1 and 600000, not \"%2\""_s.arg(form, argument);
        ms = int(*value);
        return QString();
    };

    // The faults of submit replies are tried first. A value inside the optional ends the work,
    // even when it is the empty text of success; only an optional without a value lets the names
    // below be compared.
    if (const auto replyFault = applyReplyFault(name, argument, faults))
        return *replyFault;
    if (name == u"slow")
        return delay(faults.slowMs);
    if (name == u"shopslow")
        return delay(faults.shopSlowMs);
    if (name == u"slowlist")
        return delay(faults.slowListMs);
    if (name == u"slowsubmit")
        return delay(faults.slowSubmitMs);
    if (name == u"mingap")
        return delay(faults.minGapMs);
    if (name == u"status") {
        // Only error statuses are let through, so appliedStatus is never set to 0, which
        // appliedPages() reads as no fault.
        const auto code = wholeNumber(argument, 400, 599);
        if (!code)
            return u"--fault status:CODE needs an error status 400 to 599, not \"%1\""_s.arg(
                argument);
        faults.appliedStatus = int(*code);
    } else if (name == u"shopfail") {
        // Whether the id names a question trial is the catalogue's to say.
        if (!isTrialIdText(argument))
            return u"--fault shopfail:TRIALID needs a trial id of 4 or 8 digits, not \"%1\""_s.arg(
                argument);
        faults.shopFailTrial = argument;
    } else if (name == u"endless" || name == u"latelist") {
        // The range is checked before the cast to int, and only then is the catalogue asked, so a
        // number too large for an int cannot wrap round to an existing category.
        const auto category = wholeNumber(argument, 1, 1000);
        if (!category || !Catalog::categoryIds().contains(int(*category)))
            return u"--fault %1 needs the o_cat_id of a category, not \"%2\""_s.arg(form, argument);
        (name == u"endless" ? faults.endlessCategory : faults.lateListCategory) = int(*category);
    } else if (name == u"sessionend" || name == u"verify" || name == u"submitlogin"
               || name == u"busywall") {
        // Counts begin at 1, since 0 is the value with which these fields say that their fault is
        // off.
        const auto count = wholeNumber(argument, 1, 100000);
        if (!count)
            return u"--fault %1 needs a number of applications from 1, not \"%2\""_s.arg(form,
                                                                                         argument);
        (name == u"sessionend"     ? faults.sessionEndAfter
             : name == u"verify"   ? faults.verifyAfter
             : name == u"busywall" ? faults.busyWallAfter
                                   : faults.submitLoginAfter)
            = int(*count);
    } else if (name == u"refuse") {
        if (!isTrialIdText(argument))
            return u"--fault refuse:TRIALID needs a trial id of 4 or 8 digits, not \"%1\""_s.arg(
                argument);
        faults.refusedTrial = argument;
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
    } else if (name == u"quietlimit") {
        faults.quietLimit = true;
    }
    // Reached by the branches that set a field without returning; the empty text tells parse()
    // that the fault was taken.
    return {};
}

} // namespace

// Builds the faults part from KnownFaults, so that the text follows the table. parse() adds the
// whole usage to its messages about an unknown option and a missing value, but not to those about
// a bad value.
QString DemoOptions::usage()
{
    QStringList faults;
    for (const KnownFault &fault : KnownFaults)
        faults.append(QString::fromUtf16(fault.form) + u": "_s + QString::fromUtf16(fault.effect));
    return u"usage: mossbell-demo-service [--port N] [--tls-cert FILE --tls-key FILE] [--log FILE] "
           "[--seed N] [--daily-limit N] "
           "[--password TEXT] [--pages N --offers-per-page M] [--fault NAME[:ARG]]... "
           "(faults: %1)"_s.arg(faults.join(u"; "_s));
}

// When an option is repeated the last value wins, except for --fault, whose values all work on the
// same Faults and so add up. Defaults stay in place for whatever is not given.
std::variant<DemoOptions, QString> DemoOptions::parse(const QStringList &arguments)
{
    DemoOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        static const QStringList known = {u"--port"_s,     u"--tls-cert"_s, u"--tls-key"_s,
                                          u"--log"_s,      u"--seed"_s,     u"--daily-limit"_s,
                                          u"--password"_s, u"--pages"_s,    u"--offers-per-page"_s,
                                          u"--fault"_s};
        if (!known.contains(option))
            return u"unknown option \"%1\"; %2"_s.arg(option, usage());
        // Tested before the value is read, because each option takes one: a lone "--port" at the
        // end would otherwise read past the list.
        if (i + 1 >= arguments.size())
            return u"%1 needs a value; %2"_s.arg(option, usage());
        // Moves the index on, so the loop's own step lands on the next option. The value is taken
        // as it is, even when it looks like an option: "--log --port" names a log file "--port".
        const QString value = arguments.at(++i);

        if (option == u"--port") {
            const auto port = wholeNumber(value, 0, 65535);
            if (!port)
                return u"--port needs a number from 0 to 65535, not \"%1\""_s.arg(value);
            options.port = quint16(*port);
        } else if (option == u"--tls-cert" || option == u"--tls-key") {
            if (value.isEmpty())
                return u"%1 needs a file name"_s.arg(option);
            (option == u"--tls-cert" ? options.tlsCertificate : options.tlsKey) = value;
        } else if (option == u"--log") {
            if (value.isEmpty())
                return u"--log needs a file name"_s;
            options.logFile = value;
        } else if (option == u"--seed") {
            const auto seed = wholeNumber(value, 0, 4294967295LL);
            if (!seed)
                return u"--seed needs a number from 0 to 4294967295, not \"%1\""_s.arg(value);
            options.seed = quint32(*seed);
        } else if (option == u"--daily-limit") {
            const auto limit = wholeNumber(value, 0, 100000);
            if (!limit)
                return u"--daily-limit needs a number from 0 to 100000, not \"%1\""_s.arg(value);
            options.dailyLimit = int(*limit);
        } else if (option == u"--password") {
            if (value.isEmpty())
                return u"--password needs a non-empty text"_s;
            options.password = value;
        } else if (option == u"--pages") {
            // Must stay at 1 or more: 0 in options.pages means that the option was not given, and
            // the check of the pair after the loop counts on it.
            const auto pages = wholeNumber(value, 1, 1000);
            if (!pages)
                return u"--pages needs a number from 1 to 1000, not \"%1\""_s.arg(value);
            options.pages = int(*pages);
        } else if (option == u"--offers-per-page") {
            const auto offers = wholeNumber(value, 4, 100);
            if (!offers)
                return u"--offers-per-page needs a number from 4 to 100, not \"%1\""_s.arg(value);
            options.offersPerPage = int(*offers);
        } else { // --fault
            // Reached only for --fault, as the list of known options has turned away anything
            // else.
            const QString error = applyFault(value, options.faults);
            if (!error.isEmpty())
                return error;
        }
    }
    // The pairs are checked after the loop because their halves may come in any order. With
    // "--pages 3" alone, pages is 3 and offersPerPage still 0, so one side is false and the other
    // true, and the options are refused.
    if ((options.pages == 0) != (options.offersPerPage == 0))
        return u"--pages and --offers-per-page go together"_s;
    if (options.tlsCertificate.isEmpty() != options.tlsKey.isEmpty())
        return u"--tls-cert and --tls-key go together"_s;
    return options;
}
