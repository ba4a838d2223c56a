// The About box and the Wizard dialog that asks for the function name of the
// clause skeletons.
#pragma once

#include <QDialog>

class QLineEdit;
class CQuenbelDoc;

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

class WizardDialog : public QDialog {
  Q_OBJECT

 public:
  WizardDialog(CQuenbelDoc* doc, const QString& functionName, QWidget* parent = nullptr);
  QString functionName() const { return m_functionName; }
  void setFunctionName(const QString& name);

 public slots:
  // Takes the edited name, generates the skeletons and closes the dialog.
  void accept() override;

 private:
  CQuenbelDoc* m_doc;
  QLineEdit* m_edit;
  QString m_functionName;
};
