#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <random>

// How a shop page writes the attribute that answers a trial's question. Shops write their
// attribute lists by hand, so the same attribute comes in several forms.
enum class AttributeForm {
    ColonNbsp, // 品牌:&nbsp;VALUE (the shop system's own form)
    FullColonBlank, // 颜色： VALUE
    ColonBlank, // 材质: VALUE
    FullColonTight, // 货号：VALUE (a reader that skips two characters after the name loses one)
};

// Where a shop page lists its attributes.
enum class ShopLayout {
    Details, // a "宝贝详情" section only
    ParametersOnly, // a "产品参数" section only
    ParametersFirst, // a "产品参数" box near the top, then "宝贝详情" listing them again
};

struct Attribute
{
    QString name;
    QString value;
    AttributeForm form = AttributeForm::ColonNbsp;
};

// The shop's own page for the item that a question trial gives away.
struct ShopItem
{
    QString id; // 11 digits, as the shop system numbers items
    QString title;
    QString price;
    QString shop;
    ShopLayout layout = ShopLayout::Details;
    QList<Attribute> attributes;
};

struct Trial
{
    enum class Kind { Report, Question };

    QString id;
    QString name;
    QString price; // with two decimals
    int units = 1;
    int applicants = 0;
    bool ended = false;
    int categoryId = 0;
    QString shop;
    int daysLeft = 0;
    Kind kind = Kind::Report;
    QString questionKey; // the attribute name asked for, as the trial page writes it
    QString answer; // what the service counts as right
    QString shopItemId; // question trials only
};

// What every listing of an offer shows of it: id, name, price, units, applicants and whether it
// has ended.
QJsonObject offerFigures(const Trial &trial);

// What became of a trial applied for before this run, as the applied-trials pages show it.
struct AppliedOutcome
{
    // "to-claim", "claimed", "pending", "not-won", "expired" or "done": the state a reader of the
    // page must find, in the words of Mossbell's journal.
    QString state;
    QString status; // the status cell's words
    QString note; // a line under them where the service adds one, with the deadline
    QString deadline; // the deadline as the note writes it; empty when there is none
};

struct Category
{
    int id = 0; // o_cat_id
    QString name;
    QList<QStringList> pages; // trial ids per list page, in page order
};

struct CatalogSize
{
    int pages = 0; // 0: a seeded 3 to 5 pages per category
    int offersPerPage = 0; // 0: seeded page sizes
};

// Everything the demo service shows, made from one seed so that every run with the same seed
// serves the same trials, pages and answers.
class Catalog
{
public:
    explicit Catalog(quint32 seed, CatalogSize size = {});

    const QList<Category> &categories() const { return m_categories; }
    const Category *category(int id) const;
    const Trial *trial(const QString &id) const;
    const ShopItem *shopItem(const QString &id) const;

    // The trials the demo user applied for before this run, newest first.
    const QStringList &seededApplied() const { return m_seededApplied; }
    // What became of the `k`-th of them: some wins wait to be claimed (two by a date, one within
    // "3 天内"), one is claimed, one expired, one not won, and the rest are still in review.
    static AppliedOutcome seededOutcome(qsizetype k);

    // The answer for a report trial: the text the trial asks to be written into the answer field.
    static QString reportAnswer();
    // The o_cat_id of every category, in the order the trial centre lists them.
    static QList<int> categoryIds();

    // Lets every offer of a category run on, so that none of its pages shows an ended offer.
    void keepRunning(int categoryId);

private:
    QString newTrialId(int digits);
    QString makeName(int categoryIndex, bool longName);
    QString makePrice();
    void addQuestion(Trial &trial, int categoryIndex, int brandIndex);
    Trial makeTrial(int categoryIndex, bool longName);
    void fillCategory(int categoryIndex, CatalogSize size);
    void seedAppliedTrials();
    int pick(int lowest, int highest);

    std::mt19937 m_random;
    QList<Category> m_categories;
    QHash<QString, Trial> m_trials;
    QHash<QString, ShopItem> m_shopItems;
    QStringList m_seededApplied;
    QStringList m_listedForApplied; // running offers set aside to be marked as applied for
    int m_questionCount = 0;
};
