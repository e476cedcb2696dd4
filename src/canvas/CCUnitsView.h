#pragma once
// CCUnitsView: the box in the corner between the rulers that names the rulers' unit; it fills
// the corner square and is shown exactly while the rulers are.

#include <QString>
#include <QWidget>

namespace lw {

class CCUnitsView : public QWidget
{
    Q_OBJECT
public:
    explicit CCUnitsView(QWidget *parent = nullptr);

    void setUnitName(const QString &name);
    QString unitName() const { return m_name; }


protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
};

} // namespace lw
