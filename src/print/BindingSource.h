#pragma once

// The binding as the report engine's data set (for code that links the
// report engine; the binding itself stays in the core library).

#include "print/ReportBinding.h"
#include "report/ReportLayout.h"

inline Report::DataSource dataSourceOf(ReportBinding &binding)
{
    Report::DataSource s;
    s.first = [&binding] { binding.first(); };
    s.atEnd = [&binding] { return binding.atEnd(); };
    s.next = [&binding] { binding.next(); };
    s.value = [&binding](const QString &name, QString &value) { return binding.value(name, value); };
    return s;
}
