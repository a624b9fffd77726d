#pragma once
#include "platform/Dialogs.h"

#include <QStringList>

// Answers every message with OK and every file dialog with one file: the benchmarks' participant import.
struct ImportResponder : DialogResponder
{
    QString file;
    MessageAnswer answerMessage(const MessageRequest &) override { return MessageAnswer::Ok; }
    QStringList answerFile(const FileRequest &) override { return {file}; }
};
