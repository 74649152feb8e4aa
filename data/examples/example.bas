Attribute VB_Name = "Example"
' Kavro example: Visual Basic with comments, REM, strings and numbers.
Option Explicit

Public Function Greeting(Name As String) As String
    Dim Count As Integer
    REM the REM statement is a comment as well
    Count = Len(Name) + 1
    If Count > 10 Then
        Greeting = "Hello, " & Name & "!"   ' a long name
    Else
        Greeting = "Hi, """ & Name & """"
    End If
End Function
