/* Kelvane's C library for the Net Yaroze: the console's C library has no floating point (its CPU
   has no floating-point unit and its BIOS none of these functions), so each is an error that names
   it. Work in fixed point (integers scaled by a power of two) instead. */
#ifndef KELVANE_MATH_H
#define KELVANE_MATH_H

#include <kelvane/bios.h>

double sin(double x) KELVANE_NOT_ON_CONSOLE("sin");
double cos(double x) KELVANE_NOT_ON_CONSOLE("cos");
double tan(double x) KELVANE_NOT_ON_CONSOLE("tan");
double asin(double x) KELVANE_NOT_ON_CONSOLE("asin");
double acos(double x) KELVANE_NOT_ON_CONSOLE("acos");
double atan(double x) KELVANE_NOT_ON_CONSOLE("atan");
double atan2(double y, double x) KELVANE_NOT_ON_CONSOLE("atan2");
double sqrt(double x) KELVANE_NOT_ON_CONSOLE("sqrt");
double pow(double x, double y) KELVANE_NOT_ON_CONSOLE("pow");
double exp(double x) KELVANE_NOT_ON_CONSOLE("exp");
double log(double x) KELVANE_NOT_ON_CONSOLE("log");
double log10(double x) KELVANE_NOT_ON_CONSOLE("log10");
double floor(double x) KELVANE_NOT_ON_CONSOLE("floor");
double ceil(double x) KELVANE_NOT_ON_CONSOLE("ceil");
double fabs(double x) KELVANE_NOT_ON_CONSOLE("fabs");
double fmod(double x, double y) KELVANE_NOT_ON_CONSOLE("fmod");
float sinf(float x) KELVANE_NOT_ON_CONSOLE("sinf");
float cosf(float x) KELVANE_NOT_ON_CONSOLE("cosf");
float sqrtf(float x) KELVANE_NOT_ON_CONSOLE("sqrtf");

#endif
