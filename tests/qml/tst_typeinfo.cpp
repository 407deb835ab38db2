/*
 * Reads the module's type description as plain text and compares it with the meta-objects of the
 * registered classes, in both directions. The text is cut into one piece per Component block once,
 * before the tests run, and the tests then only search those pieces. One test goes from the
 * meta-objects to the text, so a missing member fails; another goes from the text back to the list
 * of registered types, so a surplus export fails.
 */
#include <qnativecamera.h>
#include <skyglasscamera.h>
#include <skyglasscameradelegate.h>
#include <skyglasscameraitem.h>
#include <skyglasscameramodel.h>
#include <skyglassradar.h>

#include <QFile>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

// The module's plugins.qmltypes, as editors and qmllint read it, against
// the types the plugin registers.
class TestTypeInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyTypeIsDescribed_data();
    void everyTypeIsDescribed();
    void nothingElseIsExported();
    void qt5OnlyPartsOnQt5Only_data();
    void qt5OnlyPartsOnQt5Only();

private:
    // The text of the Component block that exports `name`.
    QString component(const QString &name) const;
    // Whether `block` has an entry of `kind` (Property, Signal, Method) named
    // `name`, on one line or on several, as the registrar writes either.
    static bool describes(const QString &block, const QString &kind, const QString &name);

    // Filled by initTestCase() and only read afterwards. The first element is the text ahead of
    // the first Component, not a block.
    QStringList components;
};

namespace {

// Both directions of the comparison go by this list, so a type newly exported at 1.0 has to be
// added here too.
const QList<QPair<QString, const QMetaObject *>> Registered{
    {QStringLiteral("QNativeCamera"), &QNativeCamera::staticMetaObject},
    {QStringLiteral("SkyglassCamera"), &SkyglassCamera::staticMetaObject},
    {QStringLiteral("SkyglassCameraItem"), &SkyglassCameraItem::staticMetaObject},
    {QStringLiteral("SkyglassCameraModel"), &SkyglassCameraModel::staticMetaObject},
    {QStringLiteral("SkyglassCameraDelegate"), &SkyglassCameraDelegate::staticMetaObject},
    {QStringLiteral("SkyglassRadar"), &SkyglassRadar::staticMetaObject},
};

} // namespace

void TestTypeInfo::initTestCase()
{
    QFile file(QStringLiteral(SKYGLASS_QMLTYPES));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    // The separator includes the line break and the four-space indent, so only blocks at that
    // depth are cut. Six blocks give seven pieces, and a text without any gives one, which the
    // size check below rejects.
    components = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n    Component {"));
    QVERIFY(components.size() > 1);
}

QString TestTypeInfo::component(const QString &name) const
{
    // The closing version and quote matter: without them a search for SkyglassCamera would also
    // hit the block of SkyglassCameraItem.
    const QString exported = QStringLiteral("\"Skyglass/%1 1.0\"").arg(name);
    for (const QString &block : components) {
        if (block.contains(exported))
            return block;
    }
    return {};
}

bool TestTypeInfo::describes(const QString &block, const QString &kind, const QString &name)
{
    // \s* also matches line breaks, which covers both layouts, but the name has to come first in
    // the entry. The quotes make it match whole, so "locked" is not found in a longer name.
    const QRegularExpression entry(QStringLiteral("%1 \\{\\s*name: \"%2\"")
                                       .arg(kind, QRegularExpression::escape(name)));
    return entry.match(block).hasMatch();
}

void TestTypeInfo::everyTypeIsDescribed_data()
{
    QTest::addColumn<int>("type");
    for (int type = 0; type < Registered.size(); ++type)
        QTest::newRow(qPrintable(Registered.at(type).first)) << type;
}

void TestTypeInfo::everyTypeIsDescribed()
{
    QFETCH(int, type);
    const QString name = Registered.at(type).first;
    const QMetaObject *meta = Registered.at(type).second;

    // Registered under that name with the module.
    QQmlEngine engine;
    QQmlComponent document(&engine);
    document.setData(QStringLiteral("import Skyglass 1.0\n%1 {}").arg(name).toUtf8(), QUrl());
    const std::unique_ptr<QObject> object(document.create());
    QVERIFY2(object, qPrintable(document.errorString()));
    // Compares addresses, so a subclass registered under the name would fail as well.
    QCOMPARE(object->metaObject(), meta);

    const QString block = component(name);
    QVERIFY2(!block.isEmpty(), qPrintable(name + QStringLiteral(" is not exported")));
    QVERIFY(block.contains(QStringLiteral("name: \"%1\"").arg(QString::fromLatin1(meta->className()))));
    // Starts at the class's own members; inherited ones are not looked for in this block.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QString property = QString::fromLatin1(meta->property(i).name());
        QVERIFY2(describes(block, QStringLiteral("Property"), property), qPrintable(property));
    }
    // A property's change signal goes without saying there.
    QSet<int> notifiers;
    // Signal indexes count from the root class, as i does in the loop below. A property without a
    // change signal adds -1, which equals no method's index.
    for (int i = 0; i < meta->propertyCount(); ++i)
        notifiers.insert(meta->property(i).notifySignalIndex());
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.access() == QMetaMethod::Private || notifiers.contains(i))
            continue;
        const QString kind = method.methodType() == QMetaMethod::Signal ? QStringLiteral("Signal") : QStringLiteral("Method");
        // Only the name is compared, so one entry satisfies all overloads.
        QVERIFY2(describes(block, kind, QString::fromLatin1(method.name())), qPrintable(kind + QLatin1Char(' ') + method.name()));
    }
}

void TestTypeInfo::nothingElseIsExported()
{
    QStringList exported;
    const QRegularExpression exports(QStringLiteral("\"Skyglass/(\\w+) 1.0\""));
    for (const QString &block : qAsConst(components)) {
        const QRegularExpressionMatch match = exports.match(block);
        if (match.hasMatch())
            exported << match.captured(1);
    }
    QStringList registered;
    for (const auto &entry : Registered)
        registered << entry.first;
    // The file's order need not be that of Registered. Duplicates survive sorting, so a type
    // exported by two blocks fails.
    exported.sort();
    registered.sort();
    QCOMPARE(exported, registered);
}

void TestTypeInfo::qt5OnlyPartsOnQt5Only_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    for (const char *signal : {"digitalZoomChanged", "flashModeChanged", "isoValueChanged", "whiteBalanceModeChanged",
                               "locked", "lockFailed"})
        QTest::newRow(signal) << QStringLiteral("Signal") << QString::fromLatin1(signal);
    QTest::newRow("LoadedState") << QStringLiteral("State") << QStringLiteral("LoadedState");
}

// Qt 6's camera has no counterpart of these, and the Qt 6 module describes none.
void TestTypeInfo::qt5OnlyPartsOnQt5Only()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    const QString block = component(QStringLiteral("QNativeCamera"));
    // Without this check a missing block would pass on Qt 6, where nothing is expected to be
    // found.
    QVERIFY(!block.isEmpty());
    // An enumerator has no entry of its own with a name, so its quoted text is searched for in the
    // whole block.
    const bool described = kind == QLatin1String("State")
        ? block.contains(QLatin1Char('"') + name + QLatin1Char('"'))
        : describes(block, kind, name);
    // Checks both ways: the part must be present on Qt 5 and absent on Qt 6.
    QCOMPARE(described, QT_VERSION < QT_VERSION_CHECK(6, 0, 0));
}

QTEST_MAIN(TestTypeInfo)
#include "tst_typeinfo.moc"
