#include "platform/qt/SettingText.h"

#include <QTest>

using namespace korvane;

class SettingTextTest : public QObject {
    Q_OBJECT

private slots:
    void bytesForAText_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("written");

        const QString eAcute = QString(QChar(0xE9));
        const QString sComma = QString(QChar(0x0219)); // not in Latin-1
        QTest::newRow("ASCII kept") << QByteArray("D:\\BACKUP\\") << "D:\\BACKUP\\"
                                    << "D:\\BACKUP\\" << QByteArray("D:\\BACKUP\\");
        QTest::newRow("UTF-8 kept") << QByteArray("/bak/caf\xc3\xa9/") << "/bak/caf" + eAcute + "/"
                                    << "/bak/caf" + eAcute + "/" << QByteArray("/bak/caf\xc3\xa9/");
        // 0xBA is "s with comma" in the Romanian Windows code page; it must come back as it was.
        QTest::newRow("8-bit kept") << QByteArray("D:\\Bak\xba\x81\\") << "D:\\Bak\u00ba\u0081\\"
                                    << "D:\\Bak\u00ba\u0081\\" << QByteArray("D:\\Bak\xba\x81\\");
        QTest::newRow("8-bit edited within Latin-1")
            << QByteArray("D:\\Bak\xba\\") << "D:\\Bak\u00ba\\"
            << "E:\\Bak\u00ba\\" << QByteArray("E:\\Bak\xba\\");
        QTest::newRow("8-bit edited beyond Latin-1")
            << QByteArray("D:\\Bak\xba\\") << "D:\\Bak\u00ba\\"
            << "D:\\Bak" + sComma + "\\" << QByteArray("D:\\Bak\xc8\x99\\");
        QTest::newRow("ASCII edited to non-ASCII")
            << QByteArray("/bak/") << "/bak/"
            << "/bak/" + eAcute + "/" << QByteArray("/bak/\xc3\xa9/");
        QTest::newRow("emptied") << QByteArray("/bak/") << "/bak/" << QString() << QByteArray();
    }

    void bytesForAText() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QByteArray, written);
        const SettingText text(stored.toStdString());
        QCOMPARE(text.shown(), shown);
        QCOMPARE(QByteArray::fromStdString(text.bytesFor(typed)), written);
    }
};

QTEST_GUILESS_MAIN(SettingTextTest)
#include "SettingTextTest.moc"
