#ifndef ZEL_TESTS_QATESTPROGRAM_H
#define ZEL_TESTS_QATESTPROGRAM_H

#include <QByteArray>
#include <QString>

// The program the qa module's tests run: a window "w" with two fields
// (their line edits "w_FormField_a" holding "alpha" and "w_FormField_b"
// holding "beta") and the test program's action "qa_error" (node 50).
namespace QATestProgram {

QByteArray const TwoFields =
    "{an 0 Window 10{{name \"w\"}{text \"Main\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 20{{name \"c.a\"}{colName \"a\"}{value \"alpha\"}{tabIndex \"1\"}{active \"1\"}}"
    "{{Edit 21{{width \"8\"}{posY \"0\"}}{}}}}"
    "{FormField 22{{name \"c.b\"}{colName \"b\"}{value \"beta\"}{tabIndex \"2\"}{active \"1\"}}"
    "{{Edit 23{{width \"8\"}{posY \"1\"}}{}}}}"
    "}}}}"
    "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{}}{Action 50{{name \"qa_error\"}{active \"1\"}}{}}}}}}"
    "{un 0{{currentWindow \"10\"}{focus \"20\"}}}";

// A form to type into and send: the Window node 10 "w" with the fields "a"
// (20, its line edit "w_FormField_a") and "b" (22) and the button
// "w_Button_save" (30) of the action "save" (50).
QByteArray const FormWithButton =
    "Window 10{{name \"w\"}{text \"Main\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 20{{name \"c.a\"}{colName \"a\"}{value \"\"}{tabIndex \"1\"}{active \"1\"}}"
    "{{Edit 21{{width \"12\"}{posY \"0\"}}{}}}}"
    "{FormField 22{{name \"c.b\"}{colName \"b\"}{value \"\"}{tabIndex \"2\"}{active \"1\"}}"
    "{{Edit 23{{width \"12\"}{posY \"1\"}}{}}}}"
    "{Button 30{{name \"save\"}{text \"Save\"}{posY \"2\"}{width \"6\"}}{}}"
    "}}}}"
    "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{}}{Action 50{{name \"save\"}{active \"1\"}}{}}}}}";

// What the runtime receives when a QA error is raised in that program.
QString const QAErrorAction = QStringLiteral("{ActionEvent 0{{idRef \"50\"}}{}}");

} // namespace QATestProgram

#endif
