// The two small dialogs of the application: version information, and the
// function name whose clause skeletons the Wizard generates.
#include "app/dialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/quenbel_app.h"
#include "app/quenbel_doc.h"
#include "app/wizard_code.h"

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Quenbel)"));
  auto* icon = new QLabel;
  icon->setPixmap(CQuenbelApp::applicationIcon().pixmap(32, 32));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  // The icon spans both text rows on the left, and the button spans them on the right.
  layout->addWidget(icon, 0, 0, 2, 1);
  layout->addWidget(new QLabel(QStringLiteral("Quenbel Version 1.0")), 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Copyright (C) 2026")), 1, 1);
  layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
}

WizardDialog::WizardDialog(CQuenbelDoc* doc, const QString& functionName, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_edit(new QLineEdit), m_functionName(functionName) {
  setWindowTitle(QStringLiteral("ｳｨｻﾞｰﾄﾞ"));
  // The cap counts QString characters, not code page 932 bytes.
  m_edit->setMaxLength(kvl::WIZARD_NAME_MAX);
  m_edit->setText(functionName);

  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QDialogButtonBox::Ok);
  buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
  buttons->setOrientation(Qt::Vertical);
  // Ok goes to this class's accept override, so the skeletons are generated before the dialog
  // closes; Cancel only rejects.
  connect(buttons, &QDialogButtonBox::accepted, this, &WizardDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("関数名")), 0, 0);
  layout->addWidget(m_edit, 1, 0);
  layout->addWidget(buttons, 0, 1, 2, 1);
}

// Changes only the edit; functionName() keeps the old name until the dialog is accepted.
void WizardDialog::setFunctionName(const QString& name) { m_edit->setText(name); }

void WizardDialog::accept() {
  // Stored first, so functionName() afterwards gives the name the skeletons were generated for.
  m_functionName = m_edit->text();
  m_doc->generateWizardCode(m_functionName);
  QDialog::accept();
}
