/*
 * Builds a three-widget form and checks the shared test helpers on it: focusChain gives the object
 * names of the widgets Tab reaches, in order; unnamedInteractiveWidgets reports controls that lack
 * an accessible name; and capture writes a PNG into the build directory's screens folder.
 */
#include "tests/app/AppTest.hpp"
#include "tests/support/BuildPaths.hpp"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace tovrane::app;

// The harness checks later screens rely on: Tab order and names.
class HarnessTest : public QObject {
  Q_OBJECT

 private slots:
  void focusChainFollowsTabOrderAndFindsUnnamedWidgets() {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* name = new QLineEdit(&form);
    auto* hidden = new QPushButton(QStringLiteral("Versteckt"), &form);
    auto* save = new QPushButton(QStringLiteral("Sichern"), &form);
    layout->addWidget(name);
    layout->addWidget(hidden);
    layout->addWidget(save);
    name->setObjectName(QStringLiteral("name"));
    name->setAccessibleName(QStringLiteral("Name"));
    save->setObjectName(QStringLiteral("save"));
    hidden->setObjectName(QStringLiteral("hidden"));
    // Hidden before the form is shown, this button must drop out of both lists.
    hidden->hide();
    form.show();
    QCOMPARE(test::focusChain(&form), (QStringList{"name", "save"}));
    // save has an object name but no accessible name, so it alone is reported, as its class and
    // object name.
    QCOMPARE(test::unnamedInteractiveWidgets(&form), QStringList{"QPushButton save"});
    test::capture(&form, QStringLiteral("harness-form"));
    QVERIFY(QFile::exists(QString::fromUtf8(tovrane::testsupport::binaryDir) +
                          QStringLiteral("/screens/harness-form.png")));
    QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));
  }
};

TOVRANE_APP_TEST(HarnessTest)
#include "HarnessTest.moc"
