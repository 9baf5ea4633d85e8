// The program's pictures (toolbar buttons, pane icons, project tree items,
// usage and latch pictures) at one and two device pixels a pixel: each is
// drawn onto transparency with no trace of a colour key, and the dense one
// has pixels of its own (twice as many each way), not a stretched copy.

#include <QtTest>
#include <functional>

#include "support/ui_test_main.h"
#include "ui/base/command_ids.h"
#include "ui/render/pictures.h"
#include "ui/shell/icons.h"

namespace {

using Maker = std::function<QPixmap(qreal dpr)>;

struct Named {
    QString name;
    Maker make;
};

QList<Named> AllPictures()
{
    QList<Named> all;
    // Every command that has a button picture.
    for (int id = 1; id < 33000; ++id) {
        if (CommandIcon(id).isNull())
            continue;
        all.append({QStringLiteral("command %1").arg(id),
                    [id](qreal dpr) { return CommandIcon(id).pixmap(QSize(16, 16), dpr); }});
        all.append({QStringLiteral("command %1 (bar button)").arg(id),
                    [id](qreal dpr) { return CommandIcon(id).pixmap(QSize(15, 15), dpr); }});
    }
    for (PaneId pane : korvex::kPanes)
        all.append({QStringLiteral("pane %1").arg(korvex::PaneNumber(pane)),
                    [pane](qreal dpr) { return PaneIcon(pane).pixmap(QSize(16, 16), dpr); }});
    all.append({QStringLiteral("window"), [](qreal dpr) { return ApplicationIcon().pixmap(QSize(16, 16), dpr); }});
    for (int i = 0; i < treepic::kCount; ++i) {
        all.append({QStringLiteral("tree %1").arg(i), [i](qreal dpr) { return ProjectTreePicture(i, dpr); }});
        all.append({QStringLiteral("tree item %1").arg(i),
                    [i](qreal dpr) { return ProjectTreeIcon(i).pixmap(QSize(16, 16), dpr); }});
    }
    for (int i = 0; i < usagepic::kCount; ++i)
        all.append({QStringLiteral("usage %1").arg(i), [i](qreal dpr) { return usagepic::Picture(i, dpr); }});
    for (bool on : {false, true})
        all.append({QStringLiteral("latch %1").arg(on), [on](qreal dpr) { return LatchPicture(on, dpr); }});
    return all;
}

// A pixel that shows some of the colour key: strong red and blue, little green.
bool KeyColoured(QRgb px)
{
    return qAlpha(px) >= 40 && qRed(px) > 150 && qBlue(px) > 150 && qGreen(px) < 110;
}

int Drawn(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

}  // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void everyPictureAtOneAndTwo()
    {
        const QList<Named> all = AllPictures();
        // Toolbar commands, panes, the window, the tree (twice), usage and latch.
        QVERIFY(all.size() > 60 + cmd::kPaneCount + 1 + 2 * treepic::kCount + usagepic::kCount + 2);
        for (const Named& picture : all) {
            const QPixmap one = picture.make(1.0);
            const QPixmap two = picture.make(2.0);
            QVERIFY2(!one.isNull() && !two.isNull(), qPrintable(picture.name));
            // The same place on screen, twice the pixels each way.
            QCOMPARE(two.deviceIndependentSize(), one.deviceIndependentSize());
            QVERIFY2(two.width() == 2 * one.width() && two.height() == 2 * one.height(),
                     qPrintable(QStringLiteral("%1: %2 x %3 at two, %4 x %5 at one")
                                    .arg(picture.name)
                                    .arg(two.width())
                                    .arg(two.height())
                                    .arg(one.width())
                                    .arg(one.height())));
            for (const QPixmap& pm : {one, two}) {
                const QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
                QVERIFY2(Drawn(image) > image.width() * image.height() / 16,
                         qPrintable(picture.name + " is nearly empty"));
                // Transparent around the drawing: a picture is never a filled square.
                QVERIFY2(Drawn(image) < image.width() * image.height() || picture.name == QLatin1String("window"),
                         qPrintable(picture.name + " has no transparent pixel"));
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        QVERIFY2(!KeyColoured(image.pixel(x, y)),
                                 qPrintable(QStringLiteral("%1 at %2: key colour at %3, %4")
                                                .arg(picture.name)
                                                .arg(pm.devicePixelRatio())
                                                .arg(x)
                                                .arg(y)));
            }
        }
    }

    void treePicturesAreDistinct()
    {
        QSet<QByteArray> seen;
        for (int i = 0; i < treepic::kCount; ++i) {
            const QImage image = ProjectTreePicture(i, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), QSize(16, 16));
            const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
            QVERIFY2(!seen.contains(bytes), qPrintable(QStringLiteral("picture %1 repeats another").arg(i)));
            seen.insert(bytes);
        }
        QVERIFY(ProjectTreePicture(treepic::kCount).isNull());
        QVERIFY(ProjectTreePicture(-1).isNull());
        QCOMPARE(RackPicture(4), 27);
        QCOMPARE(RackPicture(6), 28);
        QCOMPARE(RackPicture(8), 29);
    }
};

KORVEX_UI_TEST(PicturesTest, "pictures_test")
#include "pictures_test.moc"
