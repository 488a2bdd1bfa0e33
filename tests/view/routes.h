#ifndef ZEL_TEST_ROUTES_H
#define ZEL_TEST_ROUTES_H

#include "controller/session/cfeaui.h"
#include "tests/support/xdisplaysession.h"
#include "tests/view/keyscript.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

// Generated routes: short scripts of the differential key script
// (keyscript.h) drawn at random over a world, each played answered at once
// (the reference) and at every other pace of the world; a route that ends
// otherwise than its reference is shrunk to the fewest gestures that still
// differ and reported as one line that pastes into a routes table.
//
// The interface:
// - World: the programs a play starts (KeyScript::Play::Program), what shows
//   beside them (`beside`, made before each play and held through it: zel's
//   monitor window), the paces it is played at besides the reference, and a
//   vocabulary of gesture templates with weights. A template's steps are
//   key script gestures in which "{pool}" stands for an entry drawn from the
//   world's pool of that name ("click {field}" over the pool "field").
//   One template is one gesture of a route, even with several steps ("menu
//   Menu", "answer", "entry {entry}": a menu entry is clicked once the menu
//   shows), so that shrinking never leaves half of it.
// - draw(world, seed): 3 to 12 gestures drawn with QRandomGenerator(seed).
//   A Request (a click into a field that is not current) leaves something
//   waiting until an Answer ("answer": the late runtime answers now); while
//   something waits, the gestures that follow (Follow) weigh three times as
//   much, and with nothing waiting the requests do, so that most gestures
//   are made while the runtime has not answered.
// - judge(world, script, pace): plays the reference and the pace; Differs
//   when the records, the screen or a "look" differ, the play fails or the
//   client hangs (KeyScript::HangWatch), with where (differences(): the
//   screen lines, the events' shapes); Unplayable when the reference could
//   not make a gesture (the route aimed at something that did not show).
// - shrink(world, route, pace, kept): delta debugging over the gestures
//   (chunks of them, then one by one, then the characters of typed texts)
//   while the route differs in the same places, so that a route showing
//   one fault does not shrink onto another one.
// - check(world, seed): draws, judges each pace and shrinks what differs:
//   each Found gives the seed, the pace, what differed and line(), the row.
// To add a gesture: a template in a world's vocabulary (and, when the key
// script does not know it, its case in KeyScript::play). To add a world:
// a function returning a World, and a test class whose fixed seeds call
// check() (tests/view/fields/tst_fieldroutesendtoend.cpp).
namespace Routes {

struct Gesture {
    enum class Kind {
        // Asks the runtime for something (the focus): leaves it waiting.
        Request,
        // Made after a request, while it may still wait.
        Follow,
        // The late runtime answers before the next gesture.
        Answer,
        // A request the runtime answers before the next gesture ("click
        // {field}", "answer"): makes a field current, leaves nothing
        // waiting.
        Granted,
    };
    QStringList steps;
    int weight = 1;
    Kind kind = Kind::Follow;
    // A request whose answer opens a dialog: what the person does in it
    // once it shows. Drawn as a gesture of its own, "answer" and these
    // steps, after up to three gestures made while the dialog was awaited.
    QStringList closing = {};
};

struct World {
    QList<KeyScript::Play::Program> programs;
    QMap<QString, QStringList> pools;
    QList<Gesture> vocabulary;
    QList<KeyScript::Pace> paces{KeyScript::Pace::Late, KeyScript::Pace::BehindAnEarlierBatch};
    std::function<std::shared_ptr<void>()> beside;
    // The share, in percent, of a template's names drawn from those the
    // route already used (among the pool's): a person goes back to the field
    // left, presses a key again, clicks the box once more.
    int again = 0;
};

// A gesture that answers a dialog an earlier request opened: "answer",
// then what the person does in the dialog.
inline bool closesADialog(QStringList const& gesture)
{
    return gesture.size() > 1 && gesture.first() == QLatin1String("answer");
}

// A gesture whose left press asks for a field at once (a click, a double
// click, a drag; a push button's click): made while the answer that opens
// a dialog was awaited, it asks after that dialog was answered.
inline bool pressesAField(QStringList const& gesture)
{
    QString const& first = gesture.first();
    return first.startsWith(QLatin1String("click")) || first.startsWith(QLatin1String("double-click "))
        || first.startsWith(QLatin1String("drag "));
}

// A route: its gestures, each the steps of one template.
using Route = QList<QStringList>;

inline QStringList script(Route const& route)
{
    QStringList steps;
    for (QStringList const& gesture : route)
        steps << gesture;
    return steps;
}

// The route as a person answered at once makes it: a dialog that an
// answer opens blocks its program's window, so a gesture made while it was
// awaited comes after the dialog was answered when it asks for something
// else (a press on a field, and all after it); until then the person's
// input goes into the dialog, as keys typed for a request go into what its
// answer opened.
inline Route reference(World const& world, Route route)
{
    QList<QStringList> opening;
    for (Gesture const& gesture : world.vocabulary) {
        if (!gesture.closing.isEmpty())
            opening << gesture.steps;
    }
    for (int at = 0; at < route.size(); ++at) {
        if (!closesADialog(route.at(at)))
            continue;
        int opened = at - 1;
        while (opened >= 0 && !opening.contains(route.at(opened)))
            --opened;
        if (opened < 0)
            continue;
        int elsewhere = opened + 1;
        while (elsewhere < at && !pressesAField(route.at(elsewhere)))
            ++elsewhere;
        if (elsewhere < at)
            route.move(at, elsewhere);
    }
    return route;
}

inline QString filled(QString step, QMap<QString, QStringList> const& pools, QRandomGenerator& random, int again,
                      QStringList& used)
{
    static QRegularExpression const slot(QStringLiteral("\\{(\\w+)\\}"));
    for (QRegularExpressionMatch match = slot.match(step); match.hasMatch(); match = slot.match(step)) {
        QStringList const pool = pools.value(match.captured(1));
        Q_ASSERT_X(!pool.isEmpty(), "Routes::filled", qPrintable(match.captured(1)));
        QStringList usedOfPool;
        for (QString const& name : used) {
            if (pool.contains(name) && !usedOfPool.contains(name))
                usedOfPool << name;
        }
        QStringList const from = again > 0 && !usedOfPool.isEmpty() && int(random.bounded(100)) < again ? usedOfPool : pool;
        QString const name = from.isEmpty() ? QString() : from.at(int(random.bounded(from.size())));
        used << name;
        step.replace(match.capturedStart(), match.capturedLength(), name);
    }
    return step;
}

inline Route draw(World const& world, quint32 seed)
{
    QRandomGenerator random(seed);
    int const count = 3 + int(random.bounded(10));
    Route route;
    bool waiting = false;
    QStringList closing;
    int closeAfter = 0;
    QStringList used;
    while (route.size() < count || !closing.isEmpty()) {
        if (!closing.isEmpty() && (closeAfter-- == 0 || route.size() >= count)) {
            route << QStringList{QStringLiteral("answer")} + closing;
            closing.clear();
            waiting = false;
            continue;
        }
        QList<int> weights;
        int total = 0;
        for (Gesture const& gesture : world.vocabulary) {
            int weight = gesture.weight;
            // While a dialog is awaited, nothing that lets the runtime answer.
            if (!closing.isEmpty() && (!gesture.closing.isEmpty() || gesture.steps.contains(QStringLiteral("answer"))))
                weight = 0;
            else if (gesture.kind == Gesture::Kind::Answer && !waiting)
                weight = 0;
            else if ((gesture.kind == Gesture::Kind::Follow) == waiting)
                weight *= 3;
            weights << weight;
            total += weight;
        }
        int pick = int(random.bounded(qMax(total, 1)));
        int chosen = 0;
        while (chosen + 1 < weights.size() && pick >= weights.at(chosen))
            pick -= weights.at(chosen++);
        Gesture const& gesture = world.vocabulary.at(chosen);
        QStringList steps;
        for (QString const& step : gesture.steps)
            steps << filled(step, world.pools, random, world.again, used);
        route << steps;
        for (QString const& step : gesture.closing)
            closing << filled(step, world.pools, random, world.again, used);
        if (!gesture.closing.isEmpty())
            closeAfter = int(random.bounded(4));
        if (gesture.kind == Gesture::Kind::Request)
            waiting = true;
        else if (gesture.kind == Gesture::Kind::Answer || gesture.kind == Gesture::Kind::Granted)
            waiting = false;
    }
    return route;
}

// What one play ended with.
struct Outcome {
    bool played = false;
    bool hung = false;
    QString failure;
    QStringList records;
    QStringList screen;
    QStringList looks;
};

inline Outcome play(World const& world, QStringList const& steps, KeyScript::Pace pace)
{
    std::shared_ptr<void> const beside = world.beside ? world.beside() : nullptr;
    KeyScript::GestureCatcher catcher;
    Outcome outcome;
    KeyScript::Play play;
    if (!play.start(world.programs) || !play.activate(world.programs.first().title)) {
        outcome.failure = QStringLiteral("the programs did not start");
        return outcome;
    }
    // A request whose answer opens a dialog is answered late, also after an
    // "answer" let the runtime answer at once: the gestures drawn after it,
    // up to its dialog's "answer", were made while that dialog was awaited
    // (reference()); answered at once, the dialog would show before them
    // and block them.
    QStringList opening;
    for (Gesture const& gesture : world.vocabulary) {
        if (!gesture.closing.isEmpty() && gesture.steps.size() == 1)
            opening << gesture.steps.first();
    }
    QStringList paced;
    for (QString const& step : steps) {
        if (pace != KeyScript::Pace::AtOnce && opening.contains(step))
            paced << QStringLiteral("late");
        paced << step;
    }
    outcome.played = play.run(paced, pace);
    outcome.hung = play.hung();
    outcome.failure = !catcher.failure.isEmpty() ? catcher.failure
        : play.closedUnanswered()                ? QStringLiteral("a pop-up or dialog took no keys and was closed")
        : outcome.played                         ? QString()
                                                 : QStringLiteral("the play did not settle");
    outcome.records = play.records();
    QMap<QString, QString> const screen = KeyScript::screen();
    for (auto it = screen.cbegin(); it != screen.cend(); ++it)
        outcome.screen << it.key() + QLatin1String(": ") + it.value();
    outcome.looks = play.looks();
    return outcome;
}

struct Verdict {
    enum class Kind { Same, Differs, Unplayable };
    Kind kind = Kind::Same;
    // What differed, on one line.
    QString detail;
    // Where it differed (differences()): what a shrunk route must still
    // show to show the same fault.
    QStringList differences = {};
};

// The lines of `a` that `b` lacks, and the other way round.
inline QString lineDifference(QStringList const& a, QStringList const& b)
{
    QStringList said;
    for (QString const& line : a) {
        if (!b.contains(line))
            said << QStringLiteral("at once \"%1\"").arg(line);
    }
    for (QString const& line : b) {
        if (!a.contains(line))
            said << QStringLiteral("late \"%1\"").arg(line);
    }
    return said.join(QStringLiteral(", "));
}

// The events of a runtime's records, each whole: "{ConfigureEvent
// 0{{idRef \"35\"}{value \"3\"}}{}}".
inline QStringList events(QString const& records)
{
    QStringList all;
    int depth = 0;
    int start = 0;
    bool quoted = false;
    for (int i = 0; i < records.size(); ++i) {
        QChar const c = records.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"'))
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('{')) {
            if (depth++ == 0)
                start = i;
        } else if (c == QLatin1Char('}') && depth > 0 && --depth == 0) {
            all << records.mid(start, i - start + 1);
        }
    }
    return all;
}

// An event without its values: its kind, the node it names and the names
// of its attributes ("ConfigureEvent 35 cursor value"), which stay the
// same while the route that made it shrinks (a shorter text typed).
inline QString eventShape(QString const& event)
{
    static QRegularExpression const kind(QStringLiteral("^\\{\\s*(\\w+)"));
    static QRegularExpression const attribute(QStringLiteral("\\{\\s*(\\w+) \"((?:[^\"\\\\]|\\\\.)*)\""));
    QString shape = kind.match(event).captured(1);
    QStringList names;
    for (auto it = attribute.globalMatch(event); it.hasNext();) {
        QRegularExpressionMatch const match = it.next();
        if (match.captured(1) == QLatin1String("idRef"))
            shape += QLatin1Char(' ') + match.captured(2);
        else
            names << match.captured(1);
    }
    names.sort();
    return (QStringList{shape} + names).join(QLatin1Char(' '));
}

// Where two outcomes differ, each place named so that it stays while the
// route shrinks: a hang or a failed play, a dialog's look, each screen
// line by its name ("screen sp"), each event one runtime got and the other
// did not by its shape ("records at once only: ConfigureEvent 35 value"),
// or the same events in another order. Empty when they end the same.
inline QStringList differences(Outcome const& reference, Outcome const& other)
{
    if (reference.hung)
        return {QStringLiteral("hang, answered at once")};
    if (other.hung)
        return {QStringLiteral("hang")};
    if (!other.played)
        return {QStringLiteral("the play failed")};
    QStringList places;
    if (other.looks != reference.looks)
        places << QStringLiteral("look");
    QMap<QString, QString> screens[2];
    for (int side = 0; side < 2; ++side) {
        for (QString const& line : (side == 0 ? reference : other).screen)
            screens[side].insert(line.section(QLatin1String(": "), 0, 0), line.section(QLatin1String(": "), 1));
    }
    QStringList names = screens[0].keys() + screens[1].keys();
    names.removeDuplicates();
    names.sort();
    for (QString const& name : names) {
        if (screens[0].value(name, QStringLiteral("<none>")) != screens[1].value(name, QStringLiteral("<none>")))
            places << QStringLiteral("screen ") + name;
    }
    for (int program = 0; program < qMax(reference.records.size(), other.records.size()); ++program) {
        QString const which = program == 0 ? QString() : QStringLiteral("program %1 ").arg(program + 1);
        QStringList const atOnce = events(reference.records.value(program));
        QStringList const late = events(other.records.value(program));
        QStringList onlyAtOnce = atOnce;
        QStringList onlyLate;
        for (QString const& event : late) {
            if (!onlyAtOnce.removeOne(event))
                onlyLate << event;
        }
        for (QString const& event : onlyAtOnce)
            places << QStringLiteral("%1records at once only: %2").arg(which, eventShape(event));
        for (QString const& event : onlyLate)
            places << QStringLiteral("%1records late only: %2").arg(which, eventShape(event));
        if (onlyAtOnce.isEmpty() && onlyLate.isEmpty() && atOnce != late)
            places << which + QStringLiteral("records in another order");
    }
    places.removeDuplicates();
    places.sort();
    return places;
}

inline Verdict compare(Outcome const& reference, Outcome const& other)
{
    using Kind = Verdict::Kind;
    QStringList const places = differences(reference, other);
    if (reference.hung)
        return {Kind::Differs, QStringLiteral("hang, answered at once"), places};
    if (!reference.played)
        return {Kind::Unplayable, reference.failure};
    if (other.hung)
        return {Kind::Differs, QStringLiteral("hang"), places};
    if (!other.played)
        return {Kind::Differs, QStringLiteral("the play failed: ") + other.failure, places};
    if (other.looks != reference.looks)
        return {Kind::Differs, QStringLiteral("a dialog showed otherwise: ") + lineDifference(reference.looks, other.looks), places};
    if (other.screen != reference.screen)
        return {Kind::Differs, QStringLiteral("the screen differs: ") + lineDifference(reference.screen, other.screen), places};
    if (other.records != reference.records)
        return {Kind::Differs,
                QStringLiteral("the records differ: at once \"%1\", late \"%2\"")
                    .arg(reference.records.join(QStringLiteral(" | ")), other.records.join(QStringLiteral(" | "))),
                places};
    return {};
}

inline Verdict judge(World const& world, Route const& route, KeyScript::Pace pace)
{
    Outcome const atOnce = play(world, script(reference(world, route)), KeyScript::Pace::AtOnce);
    if (atOnce.hung || !atOnce.played)
        return compare(atOnce, atOnce);
    return compare(atOnce, play(world, script(route), pace));
}

// The same for a script as a routes table gives it, each step a gesture.
inline Verdict judge(World const& world, QStringList const& steps, KeyScript::Pace pace)
{
    Route route;
    for (QString const& step : steps)
        route << QStringList{step};
    return judge(world, route, pace);
}

// The same for a row whose route opens a dialog, with the order a person
// answered at once makes it in (Found::row()'s second column: the dialog
// answered before what was made while it was awaited).
inline Verdict judge(World const& world, QStringList const& steps, QStringList const& atOnce, KeyScript::Pace pace)
{
    if (atOnce.isEmpty())
        return judge(world, steps, pace);
    Outcome const reference = play(world, atOnce, KeyScript::Pace::AtOnce);
    if (reference.hung || !reference.played)
        return compare(reference, reference);
    return compare(reference, play(world, steps, pace));
}

// The typed texts of a route shortened by one character each way that
// keeps a gesture: "type abc" gives "type bc", "type ac", "type ab".
inline QList<Route> shorterTexts(Route const& route)
{
    QList<Route> shorter;
    for (int g = 0; g < route.size(); ++g) {
        for (int s = 0; s < route.at(g).size(); ++s) {
            QStringList const keys = KeyScript::gestures({route.at(g).at(s)});
            if (!route.at(g).at(s).startsWith(QLatin1String("type ")) || keys.size() < 2)
                continue;
            for (int k = 0; k < keys.size(); ++k) {
                QString text;
                for (int i = 0; i < keys.size(); ++i)
                    text += i == k ? QString() : keys.at(i).mid(4);
                Route candidate = route;
                candidate[g][s] = QStringLiteral("type ") + text;
                shorter << candidate;
            }
        }
    }
    return shorter;
}

// Delta debugging: drops chunks of gestures, halving the chunks when no
// chunk can go, then characters of typed texts, while `differs` holds for
// what is left; at most `budget` calls of it.
inline Route shrinkWhile(Route route, std::function<bool(Route const&)> const& differs, int budget)
{
    auto tried = [&](Route const& candidate) { return budget-- > 0 && differs(candidate); };
    int chunks = 2;
    while (route.size() >= 2 && budget > 0) {
        int const size = (route.size() + chunks - 1) / chunks;
        bool dropped = false;
        for (int from = 0; from < route.size() && budget > 0; from += size) {
            Route candidate = route;
            candidate.erase(candidate.begin() + from, candidate.begin() + qMin(from + size, route.size()));
            if (!candidate.isEmpty() && tried(candidate)) {
                route = candidate;
                chunks = qMax(chunks - 1, 2);
                dropped = true;
                break;
            }
        }
        if (!dropped) {
            if (size == 1)
                break;
            chunks = qMin(chunks * 2, route.size());
        }
    }
    for (bool shortened = true; shortened && budget > 0;) {
        shortened = false;
        for (Route const& candidate : shorterTexts(route)) {
            if (tried(candidate)) {
                route = candidate;
                shortened = true;
                break;
            }
            if (budget <= 0)
                break;
        }
    }
    return route;
}

// Delta debugging that keeps the differences the route showed (`kept`,
// differences()): on a client with several faults a route often shows
// one, and another once some of its gestures are gone (a wheel turn made
// behind typed keys loses its value; without the keys the same turn shows
// a caret fault of its own); shrinking to any difference would report the
// other fault and lose the first.
inline Route shrinkKeeping(Route const& route, QStringList const& kept,
                           std::function<QStringList(Route const&)> const& differencesOf, int budget)
{
    return shrinkWhile(route, [&](Route const& candidate) { return differencesOf(candidate) == kept; }, budget);
}

// The differences of a route at the pace, none when it ends the same or
// cannot be played.
inline QStringList differencesAt(World const& world, Route const& route, KeyScript::Pace pace)
{
    Verdict const verdict = judge(world, route, pace);
    return verdict.kind == Verdict::Kind::Differs ? verdict.differences : QStringList();
}

// The route shrunk while it shows the same differences at the pace.
inline Route shrink(World const& world, Route const& route, KeyScript::Pace pace, QStringList const& kept, int budget)
{
    return shrinkKeeping(
        route, kept, [&](Route const& candidate) { return differencesAt(world, candidate, pace); }, budget);
}

// A string as a C++ literal.
inline QString literal(QString const& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A row of a routes table: {"name", {"click ed", "type ab"}},
inline QString line(QString const& name, QStringList const& steps)
{
    QStringList quoted;
    for (QString const& step : steps)
        quoted << literal(step);
    return QStringLiteral("{%1, {%2}},").arg(literal(name), quoted.join(QStringLiteral(", ")));
}

// A difference a generated route found.
struct Found {
    quint32 seed = 0;
    KeyScript::Pace pace = KeyScript::Pace::Late;
    QString detail;
    // Where it differed (differences()), the shrunk route's when shrunk.
    QStringList differences;
    Route drawn;
    Route shrunk;
    // The shrunk route as the reference plays it.
    QStringList atOnce;
    // How the shrunk route stood a play of its own: "differs again" (the
    // same places), "differs again elsewhere", "did not differ again" (a
    // difference that comes and goes), or why it was not shrunk.
    QString again;

    // The row; a route with a dialog gives the order a person answered at
    // once makes it in too, as the reference column of its table.
    QString row() const
    {
        QString const name = QStringLiteral("seed %1, %2").arg(seed).arg(QLatin1String(KeyScript::paceName(pace)));
        if (atOnce == script(shrunk))
            return line(name, script(shrunk));
        return line(name, script(shrunk)).chopped(2) + QStringLiteral(", /* answered at once */ {")
            + line(QString(), atOnce).mid(6);
    }
    // One line: the seed, the pace, how the shrunk route stood, what
    // differed and where, the route drawn and the row.
    QString report() const
    {
        return QStringLiteral("seed %1 | %2 | %3 | %4 | differs in: %5 | drawn: %6 | %7")
            .arg(seed)
            .arg(QLatin1String(KeyScript::paceName(pace)))
            .arg(again, QString(detail).replace(QLatin1Char('\n'), QLatin1String("\\n")),
                 differences.join(QStringLiteral("; ")), script(drawn).join(QStringLiteral(", ")), row());
    }
};

// A route whose gestures contain those of a route already found, in order.
inline bool contains(Route const& route, Route const& found)
{
    int at = 0;
    for (QStringList const& gesture : route) {
        if (at < found.size() && gesture == found.at(at))
            ++at;
    }
    return at == found.size();
}

// A route shrunk in this process, with where it differed.
struct Shrunk {
    Route route;
    QStringList differences;
};

// The route shrunk earlier that this one holds, in order, with the same
// differences: most likely the same fault, not worth shrinking again. A
// route that holds it but differs elsewhere too is shrunk anew: it may
// show another fault.
inline Shrunk const* shrunkBefore(Route const& route, QStringList const& differences, QList<Shrunk> const& known)
{
    for (Shrunk const& one : known) {
        if (one.differences == differences && contains(route, one.route))
            return &one;
    }
    return nullptr;
}

// Draws the seed's route and plays it at each of the world's paces
// against the reference (a reference that could not be played says why
// in `unplayable`, and what it played). A pace that differs is shrunk keeping where it
// differs, unless the route holds one shrunk before with the same
// differences (`known`, to which it is added) or the route shrunk for an
// earlier pace differs at this one in the same places; a hang is not
// shrunk (each play of it would spin for seconds).
inline QList<Found> check(World const& world, quint32 seed, QList<Shrunk>* known = nullptr, QString* unplayable = nullptr,
                          int budget = 24)
{
    Route const route = draw(world, seed);
    QList<Found> found;
    Outcome const atOnce = play(world, script(reference(world, route)), KeyScript::Pace::AtOnce);
    bool const playable = atOnce.played && !atOnce.hung;
    if (unplayable && !atOnce.played && !atOnce.hung)
        *unplayable = (atOnce.failure.isEmpty() ? QStringLiteral("the reference did not settle") : atOnce.failure)
            + QStringLiteral(" | ") + script(reference(world, route)).join(QStringLiteral(", "));
    for (KeyScript::Pace const pace : world.paces) {
        Verdict const verdict = playable ? compare(atOnce, play(world, script(route), pace))
                                         : compare(atOnce, atOnce);
        if (verdict.kind != Verdict::Kind::Differs)
            continue;
        Found one{seed, pace, verdict.detail, verdict.differences, route, route, {}, QString()};
        Shrunk const* const seen = known ? shrunkBefore(route, verdict.differences, *known) : nullptr;
        Verdict const before = !found.isEmpty() && found.last().again.startsWith(QLatin1String("differs again"))
                && found.last().shrunk != route
            ? judge(world, found.last().shrunk, pace)
            : Verdict();
        if (before.kind == Verdict::Kind::Differs && before.differences == verdict.differences) {
            one.detail = before.detail;
            one.shrunk = found.last().shrunk;
            one.again = QStringLiteral("differs again: the route shrunk at the pace before");
        } else if (seen) {
            one.again = QStringLiteral("not shrunk: holds the route %1").arg(script(seen->route).join(QStringLiteral(", ")));
        } else if (verdict.detail.startsWith(QLatin1String("hang"))) {
            one.again = QStringLiteral("not shrunk: a hang");
        } else {
            one.shrunk = shrink(world, route, pace, verdict.differences, budget);
            Verdict const again = judge(world, one.shrunk, pace);
            one.again = again.kind != Verdict::Kind::Differs        ? QStringLiteral("did not differ again")
                : again.differences == verdict.differences ? QStringLiteral("differs again")
                                                           : QStringLiteral("differs again elsewhere");
            if (again.kind == Verdict::Kind::Differs) {
                one.detail = again.detail;
                one.differences = again.differences;
            }
            if (known)
                *known << Shrunk{one.shrunk, verdict.differences};
        }
        one.atOnce = script(reference(world, one.shrunk));
        found << one;
        if (!playable)
            break;
    }
    return found;
}

// The seeds scripts/routes.sh gives one process of a generated run,
// ZEL_ROUTES_FIRST to ZEL_ROUTES_FIRST + ZEL_ROUTES_COUNT - 1, as the rows
// of a column "seed".
inline void addRunSeeds()
{
    QTest::addColumn<quint32>("seed");
    quint32 const first = qEnvironmentVariableIntValue("ZEL_ROUTES_FIRST");
    int const count = qEnvironmentVariableIntValue("ZEL_ROUTES_COUNT");
    for (int i = 0; i < count; ++i)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(first + quint32(i)))) << first + quint32(i);
}

// Plays the run's seeds (the function "routes" of `testClass`) again in a
// child process on a private display of its own, with a window manager,
// the gestures made as real X input: scripts/routes.sh -x.
inline void runOnX(QString const& testClass)
{
    REQUIRE_PROGRAMS(QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"));
    XSession session;
    QVERIFY2(session.start(), "Xvfb with openbox did not start");
    QCOMPARE(session.run(testClass, QStringLiteral("routes"), -1), 0);
}

// Appends what the seed's route came to (same, unplayable, or each
// difference, named `where` after its seed when given) to the run's report
// file ZEL_ROUTES_REPORT, and fails the row on a difference. A session a
// hang left behind would spoil every route after it: the process ends, and
// the script goes on from the next seed in a new one.
inline void reportRun(quint32 seed, QList<Found> const& found, QString const& unplayable, QString const& where = QString())
{
    QFile report(qEnvironmentVariable("ZEL_ROUTES_REPORT"));
    QVERIFY2(report.open(QIODevice::Append | QIODevice::Text), qPrintable(report.fileName()));
    QTextStream out(&report);
    QStringList lines;
    for (Found const& one : found) {
        QString line = one.report();
        if (!where.isEmpty())
            line.insert(line.indexOf(QLatin1String(" | ")), QStringLiteral(" (%1)").arg(where));
        lines << line;
    }
    out << QStringLiteral("route %1 | %2\n")
               .arg(seed)
               .arg(!found.isEmpty()        ? QStringLiteral("differs")
                        : unplayable.isEmpty() ? QStringLiteral("same")
                                               : QStringLiteral("unplayable: ") + unplayable);
    for (QString const& line : lines)
        out << line << '\n';
    out.flush();
    if (!CFEAui::getSessions().isEmpty()) {
        out << QStringLiteral("tainted %1\n").arg(seed);
        out.flush();
        report.close();
        std::_Exit(3);
    }
    QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
}

} // namespace Routes

#endif
