/*
 * Tests the starting state of a QML camera delegate and shows that it merely holds what is written
 * to it. A data-driven slot puts four ways of constructing one through the same checks of parent,
 * URL and null strings. The other slot writes the properties, then confirms that the component's
 * own URL, status and progress have not moved.
 */
#include <skyglasscameradelegate.h>

#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestSkyglassCameraDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constructors_data();
    void constructors();
    void propertiesAreStoredOnly();
};

using Factory = std::function<SkyglassCameraDelegate *(QQmlEngine *, QObject *)>;
// Needed so that a test-data column can hold the callable; the alias also keeps the comma in the
// template arguments out of the macro.
Q_DECLARE_METATYPE(Factory)

void TestSkyglassCameraDelegate::constructors_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QUrl>("url");

    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/nonexistent/pin.qml"));
    QTest::newRow("engine and url") << Factory([file](QQmlEngine *e, QObject *p) {
        return new SkyglassCameraDelegate(e, file, p);
    }) << file;
    QTest::newRow("engine and file name") << Factory([](QQmlEngine *e, QObject *p) {
        return new SkyglassCameraDelegate(e, QStringLiteral("/nonexistent/pin.qml"), p);
    }) << file;
    QTest::newRow("engine") << Factory([](QQmlEngine *e, QObject *p) {
        return new SkyglassCameraDelegate(e, p);
    }) << QUrl();
    // This form takes no parent, so the row sets one afterwards to meet the shared parent check.
    QTest::newRow("nothing") << Factory([](QQmlEngine *, QObject *p) {
        auto *delegate = new SkyglassCameraDelegate;
        delegate->setParent(p);
        return delegate;
    }) << QUrl();
}

void TestSkyglassCameraDelegate::constructors()
{
    QFETCH(Factory, make);
    QFETCH(QUrl, url);

    QQmlEngine engine;
    const SkyglassCameraDelegate *delegate = make(&engine, this);
    QCOMPARE(delegate->parent(), this);
    QCOMPARE(delegate->url(), url);
    QVERIFY(delegate->message().isNull());
    QVERIFY(delegate->infoBox().isNull());
    QVERIFY(delegate->source().isNull());
    delete delegate;
}

void TestSkyglassCameraDelegate::propertiesAreStoredOnly()
{
    SkyglassCameraDelegate delegate;
    const auto status = delegate.status();
    const qreal progress = delegate.progress();
    QSignalSpy statusSpy(&delegate, &QQmlComponent::statusChanged);
    QSignalSpy progressSpy(&delegate, &QQmlComponent::progressChanged);

    QVERIFY(delegate.setProperty("latitude", 45.123456789));
    QVERIFY(delegate.setProperty("longitude", -0.5));
    QVERIFY(delegate.setProperty("message", QStringLiteral("Harbour")));
    QVERIFY(delegate.setProperty("infoBox", QStringLiteral("#ff8800")));
    QVERIFY(delegate.setProperty("source", QStringLiteral("harbour.qml")));
    delegate.setSource(QStringLiteral("harbour.qml"));

    // The property narrows to float, and near 45 neighbouring floats lie about 0.000004 apart, so
    // the expected value is narrowed too.
    QCOMPARE(delegate.latitude(), float(45.123456789));
    QCOMPARE(delegate.property("longitude").toFloat(), -0.5f);
    QCOMPARE(delegate.message(), QStringLiteral("Harbour"));
    QCOMPARE(delegate.infoBox(), QStringLiteral("#ff8800"));
    QCOMPARE(delegate.source(), QStringLiteral("harbour.qml"));
    QCOMPARE(delegate.url(), QUrl());
    QCOMPARE(delegate.status(), status);
    QCOMPARE(delegate.progress(), progress);
    // Counts cannot be negative, so a zero sum proves that neither signal fired.
    QCOMPARE(statusSpy.count() + progressSpy.count(), 0);
}

QTEST_MAIN(TestSkyglassCameraDelegate)
#include "tst_skyglasscameradelegate.moc"
