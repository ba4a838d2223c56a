/* Takeuchi function tak(18, 12, 6), repeated. */
/* bench(R): R is tak(18, 12, 6) (7). */

tak(X, Y, Z, Z) :- Y >= X, !.
tak(X, Y, Z, A) :-
    X1 is X - 1, Y1 is Y - 1, Z1 is Z - 1,
    tak(X1, Y, Z, A1), tak(Y1, Z, X, A2), tak(Z1, X, Y, A3),
    tak(A1, A2, A3, A).

run1 :- tak(18, 12, 6, _), !.

run_once :- run1, fail.
run_once.

loop(0) :- !.
loop(N) :- run_once, M is N - 1, loop(M).

bench(R) :- loop(170), tak(18, 12, 6, R).

main :- bench(R), write(R), nl.
