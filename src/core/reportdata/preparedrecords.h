#pragma once
#include "printjob.h"

#include <QList>

namespace kx {

// Records a job has already built in memory, for the short lists of a
// statement whose lines are computed before the print.
class PreparedRecords final : public ReportRecords {
public:
    explicit PreparedRecords(QList<NameList> records) : records_(std::move(records)) {}
    bool next() override { return ++at_ < records_.size(); }
    const NameList& names() const override { return records_.at(at_); }
    QString error() const override { return {}; }

private:
    QList<NameList> records_;
    qsizetype at_ = -1;
};

} // namespace kx
