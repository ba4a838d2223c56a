/* Symbolic differentiation of four expressions (the classic ops8,
   divide10, log10 and times10), repeated, written as in deriv.kvl. */
/* bench(R): R is ok when the derivative of ops8 is the expected term. */

d(plus(U, V), X, plus(DU, DV)) :- !, d(U, X, DU), d(V, X, DV).
d(minus(U, V), X, minus(DU, DV)) :- !, d(U, X, DU), d(V, X, DV).
d(times(U, V), X, plus(times(DU, V), times(U, DV))) :- !,
    d(U, X, DU), d(V, X, DV).
d(divide(U, V), X, divide(minus(times(DU, V), times(U, DV)), power(V, 2))) :- !,
    d(U, X, DU), d(V, X, DV).
d(power(U, N), X, times(DU, times(N, power(U, N1)))) :- !,
    N1 is N - 1, d(U, X, DU).
d(neg(U), X, neg(DU)) :- !, d(U, X, DU).
d(exp(U), X, times(exp(U), DU)) :- !, d(U, X, DU).
d(log(U), X, divide(DU, U)) :- !, d(U, X, DU).
d(X, X, 1) :- !.
d(_, _, 0).

ops8(E) :- d(times(plus(x, 1), times(plus(power(x, 2), 2), plus(power(x, 3), 3))), x, E).
divide10(E) :- d(divide(divide(divide(divide(divide(divide(divide(divide(divide(x, x), x), x), x), x), x), x), x), x), x, E).
log10(E) :- d(log(log(log(log(log(log(log(log(log(log(x)))))))))), x, E).
times10(E) :- d(times(times(times(times(times(times(times(times(times(x, x), x), x), x), x), x), x), x), x), x, E).

ops8_derivative(
    plus(times(plus(1, 0), times(plus(power(x, 2), 2), plus(power(x, 3), 3))), times(plus(x, 1), plus(times(plus(times(1, times(2, power(x, 1))), 0), plus(power(x, 3), 3)), times(plus(power(x, 2), 2), plus(times(1, times(3, power(x, 2))), 0))))),
    ok).

run1 :- ops8(_), divide10(_), log10(_), times10(_), !.

run_once :- run1, fail.
run_once.

loop(0) :- !.
loop(N) :- run_once, M is N - 1, loop(M).

bench(R) :- loop(200000), ops8(E), ops8_derivative(E, R).

main :- bench(R), write(R), nl.
