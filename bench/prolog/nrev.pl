/* Naive reverse of a 30-element list, repeated. */
/* bench(R): R is the first element of the reversed list (30). */

app([], L, L).
app([H|T], L, [H|R]) :- app(T, L, R).

nrev([], []).
nrev([H|T], R) :- nrev(T, RT), app(RT, [H], R).

data([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
      16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30]).

nrev30(R) :- data(L), nrev(L, R).

run1 :- nrev30(_), !.

run_once :- run1, fail.
run_once.

loop(0) :- !.
loop(N) :- run_once, M is N - 1, loop(M).

bench(R) :- loop(120000), nrev30([R|_]).

main :- bench(R), write(R), nl.
